// The player models each game module ships, copied into the model table
// before the game's model folders are searched.
#include "bot/bot.h"

static const BotBuiltinModel valve_models[] = {
    {"barney", "Barney"}, {"gina", "Gina"},     {"gman", "G-Man"},         {"gordon", "Gordon"},
    {"helmet", "Helmet"}, {"hgrunt", "H-Grunt"}, {"recon", "Recon"},       {"robo", "Robo"},
    {"scientist", "Scientist"}, {"zombie", "Zombie"},
};

static const BotBuiltinModel gearbox_models[] = {
    {"barney", "Barney"},   {"beret", "Beret"},     {"cl_suit", "Cl_suit"}, {"drill", "Drill"},
    {"fassn", "Fassn"},     {"gina", "Gina"},       {"gman", "G-Man"},      {"gordon", "Gordon"},
    {"grunt", "Grunt"},     {"helmet", "Helmet"},   {"hgrunt", "H-Grunt"},  {"massn", "Massn"},
    {"otis", "Otis"},       {"recon", "Recon"},     {"recruit", "Recruit"}, {"robo", "Robo"},
    {"scientist", "Scientist"}, {"shepard", "Shepard"}, {"tower", "Tower"}, {"zombie", "Zombie"},
};

static const BotBuiltinModel velmora_models[] = {
    {"dorrick", "Dorrick"},     {"essaly", "Essaly"},   {"brannoc", "Brannoc"},
    {"quillan", "Quillan"},     {"commander", "Commander"}, {"highvarn", "highvarn"},
    {"morvath", "Morvath"},     {"vessik3", "Morrin"},  {"snakevessik", "SnakeVessik"},
    {"slaves", "Slaves"},
};

static const BotBuiltinModel holywars_models[] = {
    {"akedo", "Akedo"}, {"bad", "B.A.D."}, {"barney", "Barney"}, {"gordon", "Gordon"}, {"helmet", "Helmet"},
};

template <size_t N>
static constexpr BotBuiltinModelList ListOf(const BotBuiltinModel (&entries)[N])
{
    return {entries, static_cast<int>(N)};
}

const BotBuiltinModelList bot_builtin_models[BOT_MODULE_COUNT] = {
    {nullptr, 0},              // unknown module
    ListOf(valve_models),      // MOD_VALVE
    {nullptr, 0},              // MOD_TFC: the team decides the model
    ListOf(velmora_models),    // MOD_VELMORA
    ListOf(gearbox_models),    // MOD_GEARBOX
    {nullptr, 0},              // MOD_FRONTLINE: the team decides the model
    ListOf(holywars_models),   // MOD_HOLYWARS
    ListOf(valve_models),      // MOD_DMC
};
