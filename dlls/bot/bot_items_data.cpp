// Constant data of the item search and danger checks: the class names of the
// live grenades each game module throws.
#include "bot/bot.h"

static const char *const valve_danger_classes[] = {"grenade", "monster_satchel", "monster_snark"};

static const char *const tfc_danger_classes[] = {
    "tf_weapon_normalgrenade",       "tf_weapon_nailgrenade",   "tf_weapon_mirvgrenade",
    "tf_weapon_concussiongrenade",   "tf_weapon_napalmgrenade", "tf_weapon_gasgrenade",
    "tf_weapon_empgrenade",
};

static const char *const frontline_danger_classes[] = {"grenade"};

template <size_t N>
static constexpr BotClassList ListOf(const char *const (&names)[N])
{
    return {names, static_cast<int>(N)};
}

// By mod_id; a module without grenades of its own has an empty list.
const BotClassList bot_danger_classes[BOT_MODULE_COUNT] = {
    {nullptr, 0},                      // unknown module
    ListOf(valve_danger_classes),      // valve
    ListOf(tfc_danger_classes),        // tfc
    {nullptr, 0},                      // velmora
    {nullptr, 0},                      // gearbox
    ListOf(frontline_danger_classes),  // frontline
    {nullptr, 0},                      // holywars
    {nullptr, 0},                      // dmc
};
