// The menu and text handlers: the team, class and weapon menus that the
// team games open for a bot, the tfc engineer's building notices and the
// frontline side announcements.
#include <cstring>

#include "bot/bot.h"
#include "messages/messages_internal.h"

// The frontline menu reads only its first value; the text handlers only the
// text after the print destination. A count of 2 means the message's value
// has been read and the rest is ignored until the end.
static int vgui_frontline_count = 0;
static int textmsg_tfc_count = 0;
static int textmsg_frontline_count = 0;

void MsgRestartMenus()
{
    vgui_frontline_count = 0;
    textmsg_tfc_count = 0;
    textmsg_frontline_count = 0;
}

void MsgResetMenus()
{
    MsgRestartMenus();
}

// "VGUIMenu" (tfc, gearbox): any value naming the team (2) or class (3)
// menu asks the bot to answer it.
void BotMsg_VGUIMenu_tfc(const MsgValue *value, int target)
{
    BotRecord *pBot = MsgBotOf(target);
    if (!pBot || !value)
        return;
    int32_t menu = MsgInt(value);
    if (menu == 2)
        pBot->start_action = 2;
    else if (menu == 3)
        pBot->start_action = 3;
}

static void ApplyFrontlineMenu(BotRecord *pBot, int32_t menu)
{
    for (int i = 0; i < frontline_menu_count; i++) {
        if (frontline_menus[i].menu == menu) {
            pBot->start_action = frontline_menus[i].start_action;
            return;
        }
    }
}

// "VGUIMenu" (frontline; also its end handler): the menu number.
void BotMsg_VGUIMenu_frontline(const MsgValue *value, int target)
{
    if (!value) {
        vgui_frontline_count = 0;
        return;
    }
    if (vgui_frontline_count != 0)
        return;
    vgui_frontline_count = 1;
    if (BotRecord *pBot = MsgBotOf(target))
        ApplyFrontlineMenu(pBot, MsgInt(value));
}

// Counts a text message's values; answers the text when value 1 arrives,
// null for every other value and at the end (which starts the count over).
static const char *TextMsgText(const MsgValue *value, int *count)
{
    if (!value) {
        *count = 0;
        return nullptr;
    }
    if (*count == 0) {
        *count = 1;
        return nullptr;
    }
    if (*count == 1) {
        *count = 2;
        return MsgText(value);
    }
    return nullptr;
}

static void ApplyEngineerNotice(BotRecord *pBot, const char *text)
{
    if (std::strcmp(text, "#Sentry_finish") == 0) {
        pBot->sentry_level = 1;
    } else if (std::strcmp(text, "#Sentry_upgrade") == 0) {
        pBot->sentry_level += 1;
        // The engineer stops fighting to see to its gun.
        pBot->enemy = nullptr;
        pBot->enemy_attack_count = 0;
    } else if (std::strcmp(text, "#Sentry_destroyed") == 0) {
        pBot->sentry_waypoint = -1;
        pBot->sentry_level = 0;
    } else if (std::strcmp(text, "#Dispenser_finish") == 0) {
        pBot->has_dispenser = 1;
    } else if (std::strcmp(text, "#Dispenser_destroyed") == 0) {
        pBot->dispenser_waypoint = -1;
        pBot->has_dispenser = 0;
    }
}

// "TextMsg" (tfc; also its end handler): print destination, then the text.
void BotMsg_TextMsg_tfc(const MsgValue *value, int target)
{
    const char *text = TextMsgText(value, &textmsg_tfc_count);
    BotRecord *pBot = MsgBotOf(target);
    if (text && pBot)
        ApplyEngineerNotice(pBot, text);
}

// "TextMsg" (frontline; also its end handler): the side the bot plays.
void BotMsg_TextMsg_frontline(const MsgValue *value, int target)
{
    const char *text = TextMsgText(value, &textmsg_frontline_count);
    BotRecord *pBot = MsgBotOf(target);
    if (!text || !pBot)
        return;
    if (std::strcmp(text, "You are Attacking\n") == 0)
        pBot->is_defender = 0;
    else if (std::strcmp(text, "You are Defending\n") == 0)
        pBot->is_defender = 1;
}
