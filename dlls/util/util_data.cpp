// Per-module constant data of the utilities: path prefixes and the player
// models that stand for a team or a class.
#include "util/util.h"

const char *const mod_prefixes[MOD_PREFIX_COUNT] = {
    nullptr,        // unknown module
    "valve/",       // MOD_VALVE
    "tfc/",         // MOD_TFC
    "velmora/",     // MOD_VELMORA
    "gearbox/",     // MOD_GEARBOX
    "frontline/",   // MOD_FRONTLINE
    "holywars/",    // MOD_HOLYWARS
    "dmc/",         // MOD_DMC
};

// Models not listed here are in team 0.
const UTIL_ModelValue velmora_model_teams[] = {
    {"dorrick", 1},  {"essaly", 1},  {"quillan", 1},     {"brannoc", 1}, {"commander", 1},
    {"highvarn", 0}, {"morvath", 0}, {"vessik3", 0},     {"snakevessik", 0}, {"slave", 0},
};
const int velmora_model_team_count = sizeof(velmora_model_teams) / sizeof(velmora_model_teams[0]);

// Models not listed here are in team 0.
const UTIL_ModelValue gearbox_ctf_model_teams[] = {
    {"ctf_barney", 0}, {"cl_suit", 0}, {"ctf_gina", 0}, {"ctf_gordon", 0}, {"otis", 0},     {"ctf_scientist", 0},
    {"beret", 1},      {"drill", 1},   {"grunt", 1},    {"recruit", 1},    {"shephard", 1}, {"tower", 1},
};
const int gearbox_ctf_model_team_count = sizeof(gearbox_ctf_model_teams) / sizeof(gearbox_ctf_model_teams[0]);

// Models not listed here are class 0 (recon).
const UTIL_ModelValue frontline_model_classes[] = {
    {"natorecon", 0},   {"axisrecon", 0},
    {"natoassault", 1}, {"axisassault", 1},
    {"natosupport", 2}, {"axissupport", 2},
};
const int frontline_model_class_count = sizeof(frontline_model_classes) / sizeof(frontline_model_classes[0]);
