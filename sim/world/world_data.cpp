// The brush classes the world gives a behaviour of their own: what blocks,
// which volumes they make, which move and which a player can use.
#include <cstring>

#include "world/world.h"

// SetupBrush copies a row's solid, contents, mover and usable into each brush of that class as the
// level is read, and the mover kind then picks which keys are checked, so func_plat must have a
// height. The usable of a func_door is only a default: a targetname clears it. The extern
// declarations in world.h give these const objects external linkage.
const SimBrushClass sim_brush_classes[] = {
    // classname             solid  contents         mover             usable
    {"func_wall",            true,  CONTENTS_SOLID,  SIM_MOVER_NONE,   false},
    {"func_wall_toggle",     true,  CONTENTS_SOLID,  SIM_MOVER_NONE,   false},
    {"func_breakable",       true,  CONTENTS_SOLID,  SIM_MOVER_NONE,   false},
    {"func_pushable",        true,  CONTENTS_SOLID,  SIM_MOVER_NONE,   false},
    {"func_door",            true,  CONTENTS_SOLID,  SIM_MOVER_DOOR,   true},
    {"func_plat",            true,  CONTENTS_SOLID,  SIM_MOVER_PLAT,   false},
    {"func_button",          true,  CONTENTS_SOLID,  SIM_MOVER_BUTTON, true},
    {"func_healthcharger",   true,  CONTENTS_SOLID,  SIM_MOVER_NONE,   true},
    {"func_recharge",        true,  CONTENTS_SOLID,  SIM_MOVER_NONE,   true},
    {"func_illusionary",     false, CONTENTS_EMPTY,  SIM_MOVER_NONE,   false},
    {"func_ladder",          false, CONTENTS_LADDER, SIM_MOVER_NONE,   false},
    {"func_water",           false, CONTENTS_WATER,  SIM_MOVER_NONE,   false},
    {"trigger_multiple",     false, CONTENTS_EMPTY,  SIM_MOVER_NONE,   false},
    {"trigger_once",         false, CONTENTS_EMPTY,  SIM_MOVER_NONE,   false},
    {"trigger_hurt",         false, CONTENTS_EMPTY,  SIM_MOVER_NONE,   false},
    {"trigger_push",         false, CONTENTS_EMPTY,  SIM_MOVER_NONE,   false},
    {"trigger_teleport",     false, CONTENTS_EMPTY,  SIM_MOVER_NONE,   false},
    {"trigger_changelevel",  false, CONTENTS_EMPTY,  SIM_MOVER_NONE,   false},
};

// Taken from the array itself, so a new row is counted without another edit; the header's
// declaration has no size, so other files need this number.
const int sim_brush_class_count = static_cast<int>(sizeof(sim_brush_classes) / sizeof(sim_brush_classes[0]));

// Scans in table order, so the first of two equal names would win. classname must not be null; the
// result points into the static table and is never freed.
const SimBrushClass *SimBrushClassFind(const char *classname)
{
    for (int i = 0; i < sim_brush_class_count; i++) {
        // The match is exact and case-sensitive: "Func_Door" finds no row and becomes a plain
        // solid brush.
        if (std::strcmp(sim_brush_classes[i].classname, classname) == 0)
            return &sim_brush_classes[i];
    }
    // Null is no error to SetupBrush, which then makes the brush solid, unusable and without a
    // mover.
    return nullptr;
}
