// Constant tables of the stand-in engine: its server variables and their
// defaults, the module library names the plug-in looks for, the hulls of
// pfnTraceHull, the entity fields that map keys fill when the game leaves
// them, and the text fields that pfnFindEntityByString searches.
#include <cstddef>

#include "engine/sim_internal.h"

// SimCvarsReset creates one variable from each row. game_owned becomes the record's stand_in mark:
// a game may take over a variable marked true through pfnCVarRegister, while registering one
// marked false is refused. Values are text, and the number is read from it with atof, so "800"
// gives 800 and "hgrunt;scientist" gives 0. A ';' inside a default is harmless because the table
// bypasses the console; a command setting such a list must quote it, or SimSplitCommands cuts it
// in two. Names must be unique, since a later row would replace an earlier one.
const SimCvarDefault sim_cvar_defaults[] = {
    // name                value               game_owned
    {"sv_gravity",         "800",              false},
    {"sv_maxspeed",        "320",              false},
    {"sv_stepsize",        "18",               false},
    {"sv_friction",        "4",                false},
    {"sv_accelerate",      "10",               false},
    {"sv_airaccelerate",   "10",               false},
    {"sv_wateraccelerate", "10",               false},
    {"sv_stopspeed",       "100",              false},
    {"sv_maxvelocity",     "2000",             false},
    {"sv_cheats",          "0",                false},
    {"sv_aim",             "0",                false},
    {"deathmatch",         "1",                false},
    {"coop",               "0",                false},
    {"hostname",           "ZORV stand-in server", false},
    {"developer",          "0",                false},
    {"mp_teamplay",        "0",                true},
    {"mp_teamlist",        "hgrunt;scientist", true},
    {"mp_footsteps",       "1",                true},
    {"mp_fraglimit",       "0",                true},
    {"mp_timelimit",       "0",                true},
    {"mp_friendlyfire",    "0",                true},
    {"mp_falldamage",      "0",                true},
    {"mp_weaponstay",      "0",                true},
    {"mp_forcerespawn",    "1",                true},
    {"mp_flashlight",      "0",                true},
};
// Worked out from the array itself, 25 rows now, so a new row needs no change here.
const int sim_cvar_default_count = static_cast<int>(sizeof(sim_cvar_defaults) / sizeof(sim_cvar_defaults[0]));

// The plug-in's module table: the game directory and the library name it
// tries first.
const SimModuleFile sim_module_files[] = {
    {"valve", "hl.so"},
    {"tfc", "tfc.so"},
    {"velmora", "hl.so"},
    {"gearbox", "opfor.so"},
    {"frontline", "frontline.so"},
    {"holywars", "holywars.so"},
    {"dmc", "dmc.so"},
};
// Seven rows now. "valve" and "velmora" share "hl.so", so a library name alone does not pick out
// one row; the directory does.
const int sim_module_file_count = static_cast<int>(sizeof(sim_module_files) / sizeof(sim_module_files[0]));

// Hull 0 a point, 1 a standing player, 2 a large monster, 3 a ducked player.
const Vector sim_hull_mins[4] = {Vector(0, 0, 0), Vector(-16, -16, -36), Vector(-32, -32, -32), Vector(-16, -16, -18)};
// Pairs with sim_hull_mins by index, so both arrays must change together and only 0 to 3 is a
// valid hull. Each box is centred on its origin, every maximum being the negated minimum. Hull 1
// runs from -36 to 36 and is 72 units high, hull 3 from -18 to 18 and is 36 high with the same
// width of 32.
const Vector sim_hull_maxs[4] = {Vector(0, 0, 0), Vector(16, 16, 36), Vector(32, 32, 32), Vector(16, 16, 18)};

// Each row ties a map key to a member of entvars_t by its byte offset and the kind of value stored
// there. offsetof follows the structure when its layout changes, but the compiler cannot check the
// kind: it must agree with the member's real type, or a write through the offset would put the
// wrong bytes there. An integer member marked SIM_FIELD_FLOAT, for example, would receive a
// float's bit pattern. "classname" has no row here, although sim_string_fields lists it.
const SimEntityField sim_entity_fields[] = {
    {"origin", offsetof(entvars_t, origin), SIM_FIELD_VECTOR},
    {"angles", offsetof(entvars_t, angles), SIM_FIELD_VECTOR},
    {"model", offsetof(entvars_t, model), SIM_FIELD_STRING},
    {"target", offsetof(entvars_t, target), SIM_FIELD_STRING},
    {"targetname", offsetof(entvars_t, targetname), SIM_FIELD_STRING},
    {"netname", offsetof(entvars_t, netname), SIM_FIELD_STRING},
    {"message", offsetof(entvars_t, message), SIM_FIELD_STRING},
    {"globalname", offsetof(entvars_t, globalname), SIM_FIELD_STRING},
    {"noise", offsetof(entvars_t, noise), SIM_FIELD_STRING},
    {"noise1", offsetof(entvars_t, noise1), SIM_FIELD_STRING},
    {"noise2", offsetof(entvars_t, noise2), SIM_FIELD_STRING},
    {"noise3", offsetof(entvars_t, noise3), SIM_FIELD_STRING},
    {"health", offsetof(entvars_t, health), SIM_FIELD_FLOAT},
    {"max_health", offsetof(entvars_t, max_health), SIM_FIELD_FLOAT},
    {"armorvalue", offsetof(entvars_t, armorvalue), SIM_FIELD_FLOAT},
    {"frags", offsetof(entvars_t, frags), SIM_FIELD_FLOAT},
    {"speed", offsetof(entvars_t, speed), SIM_FIELD_FLOAT},
    {"dmg", offsetof(entvars_t, dmg), SIM_FIELD_FLOAT},
    {"scale", offsetof(entvars_t, scale), SIM_FIELD_FLOAT},
    {"renderamt", offsetof(entvars_t, renderamt), SIM_FIELD_FLOAT},
    {"gravity", offsetof(entvars_t, gravity), SIM_FIELD_FLOAT},
    {"friction", offsetof(entvars_t, friction), SIM_FIELD_FLOAT},
    {"frame", offsetof(entvars_t, frame), SIM_FIELD_FLOAT},
    {"framerate", offsetof(entvars_t, framerate), SIM_FIELD_FLOAT},
    {"takedamage", offsetof(entvars_t, takedamage), SIM_FIELD_FLOAT},
    {"spawnflags", offsetof(entvars_t, spawnflags), SIM_FIELD_INT},
    {"rendermode", offsetof(entvars_t, rendermode), SIM_FIELD_INT},
    {"renderfx", offsetof(entvars_t, renderfx), SIM_FIELD_INT},
    {"skin", offsetof(entvars_t, skin), SIM_FIELD_INT},
    {"body", offsetof(entvars_t, body), SIM_FIELD_INT},
    {"team", offsetof(entvars_t, team), SIM_FIELD_INT},
    {"sequence", offsetof(entvars_t, sequence), SIM_FIELD_INT},
    {"playerclass", offsetof(entvars_t, playerclass), SIM_FIELD_INT},
    {"weapons", offsetof(entvars_t, weapons), SIM_FIELD_INT},
    {"rendercolor", offsetof(entvars_t, rendercolor), SIM_FIELD_VECTOR},
    {"view_ofs", offsetof(entvars_t, view_ofs), SIM_FIELD_VECTOR},
};
// The division by one element's size gives the number of rows, 36 now. It has to stay beside the
// definition, where the array's full size is known.
const int sim_entity_field_count = static_cast<int>(sizeof(sim_entity_fields) / sizeof(sim_entity_fields[0]));

// There is no kind column, so every member named here must be a string_t. A number field such as
// health would have its bits taken for a string reference. The key is the field name a search asks
// for, and it matches the member's own name in each row.
const SimStringField sim_string_fields[] = {
    {"classname", offsetof(entvars_t, classname)},
    {"globalname", offsetof(entvars_t, globalname)},
    {"model", offsetof(entvars_t, model)},
    {"viewmodel", offsetof(entvars_t, viewmodel)},
    {"weaponmodel", offsetof(entvars_t, weaponmodel)},
    {"target", offsetof(entvars_t, target)},
    {"targetname", offsetof(entvars_t, targetname)},
    {"netname", offsetof(entvars_t, netname)},
    {"message", offsetof(entvars_t, message)},
    {"noise", offsetof(entvars_t, noise)},
    {"noise1", offsetof(entvars_t, noise1)},
    {"noise2", offsetof(entvars_t, noise2)},
    {"noise3", offsetof(entvars_t, noise3)},
};
// Thirteen rows now; a further text field becomes searchable by adding its row above.
const int sim_string_field_count = static_cast<int>(sizeof(sim_string_fields) / sizeof(sim_string_fields[0]));
