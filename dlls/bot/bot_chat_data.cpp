// Constant data of chat: the clan-tag pairs stripped from player names, in
// the order they are tried.
#include "bot/bot.h"

const BotNameTag bot_name_tags[BOT_NAME_TAG_COUNT] = {
    {"-=", "=-"}, {"-[", "]-"}, {"-]", "[-"}, {"-}", "{-"}, {"-{", "}-"}, {"<[", "]>"},
    {"<]", "[>"}, {"[-", "-]"}, {"]-", "-["}, {"{-", "-}"}, {"}-", "-{"}, {"[[", "]]"},
    {"[", "]"},   {"{", "}"},   {"]", "["},   {"}", "{"},   {"<", ">"},   {">", "<"},
    {"-", "-"},   {"|", "|"},   {"=", "="},   {"+", "+"},
};
