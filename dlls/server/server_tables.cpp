// Constant data of server control: the settings the console and the
// configuration files change, the resources precached at each level start
// and the stored display name of the welcome line.
#include <cstring>

#include "server/server_internal.h"

const ServerIntSetting server_int_settings[] = {
    {"botskill", &botskill, 1, 5},
    {"bot_strafe_percent", &bot_strafe_percent, 0, 100},
    {"bot_chat_percent", &bot_chat_percent, 0, 100},
    {"bot_taunt_percent", &bot_taunt_percent, 0, 100},
    {"bot_whine_percent", &bot_whine_percent, 0, 100},
    {"bot_chat_tag_percent", &bot_chat_tag_percent, 0, 100},
    {"bot_chat_drop_percent", &bot_chat_drop_percent, 0, 100},
    {"bot_chat_swap_percent", &bot_chat_swap_percent, 0, 100},
    {"bot_chat_lower_percent", &bot_chat_lower_percent, 0, 100},
    {"bot_grenade_time", &bot_grenade_time, 0, 60},
    {"bot_logo_percent", &bot_logo_percent, 0, 100},
    {"bot_reaction_time", &bot_reaction_time, 0, 3},
};
const int server_int_setting_count = sizeof(server_int_settings) / sizeof(server_int_settings[0]);

const ServerFlagSetting server_flag_settings[] = {
    {"observer", &observer, "observer mode ENABLED\n", "observer mode DISABLED\n"},
    {"random_color", &random_color, "random_color ENABLED\n", "random_color DISABLED\n"},
    {"botdontshoot", &botdontshoot, "botdontshoot ENABLED\n", "botdontshoot DISABLED\n"},
};
const int server_flag_setting_count = sizeof(server_flag_settings) / sizeof(server_flag_settings[0]);

const ServerIntSetting *ServerFindIntSetting(const char *name)
{
    for (const ServerIntSetting &setting : server_int_settings) {
        if (std::strcmp(setting.name, name) == 0)
            return &setting;
    }
    return nullptr;
}

const ServerFlagSetting *ServerFindFlagSetting(const char *name)
{
    for (const ServerFlagSetting &setting : server_flag_settings) {
        if (std::strcmp(setting.name, name) == 0)
            return &setting;
    }
    return nullptr;
}

const char *const level_precache_sounds[] = {
    "weapons/xbow_hit1.wav",
    "weapons/mine_activate.wav",
    "common/wpn_hudoff.wav",
    "common/wpn_hudon.wav",
    "common/wpn_moveselect.wav",
    "common/wpn_denyselect.wav",
    "player/sprayer.wav",
};
const int level_precache_sound_count = sizeof(level_precache_sounds) / sizeof(level_precache_sounds[0]);

const char level_beam_sprite[] = "sprites/lgtning.spr";

// "ZORV bot", each byte at an even position exclusive-or'ed with the first
// key byte, at an odd position with the second.
const unsigned char welcome_name_keys[2] = {0x3C, 0x69};
const unsigned char welcome_name_scrambled[WELCOME_NAME_SIZE] = {
    0x66, 0x26, 0x6E, 0x3F, 0x1C, 0x0B, 0x53, 0x1D,
};
const int welcome_name_length = 8;
