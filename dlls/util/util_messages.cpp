// Network messages to single clients and chat lines as a player. They are
// built through the system's own message hooks, so that a message addressed
// to a bot also reaches that bot's message handlers.
#include <cctype>
#include <cstring>

#include "messages/messages.h"
#include "util/util.h"

// Message ids of the senders, asked of the engine at first use (0: not yet).
static int msg_text = 0;
static int msg_say_text = 0;
static int msg_show_menu = 0;

static int MessageId(int *cached, const char *name)
{
    if (*cached == 0)
        *cached = engine_funcs.pfnRegUserMsg(name, -1);
    return *cached;
}

// "SayText" from a speaker to one client; frontline carries a 16-bit 0
// after the speaker's index.
static void SendSayTextFrom(edict_t *pReceiver, int speaker_index, const char *line)
{
    pfnMessageBegin(MSG_ONE, MessageId(&msg_say_text, "SayText"), nullptr, pReceiver);
    pfnWriteByte(speaker_index);
    if (mod_id == MOD_FRONTLINE)
        pfnWriteShort(0);
    pfnWriteString(line);
    pfnMessageEnd();
}

void UTIL_SendTextMsg(edict_t *pEntity, int msg_dest, const char *text)
{
    pfnMessageBegin(MSG_ONE, MessageId(&msg_text, "TextMsg"), nullptr, pEntity);
    pfnWriteByte(msg_dest);
    pfnWriteString(text ? text : "");
    pfnMessageEnd();
}

void UTIL_SendSayText(const char *text, edict_t *pEntity)
{
    SendSayTextFrom(pEntity, engine_funcs.pfnIndexOfEdict(pEntity), text ? text : "");
}

void UTIL_SendShowMenu(edict_t *pEntity, int valid_keys, int display_time, int need_more, const char *text)
{
    pfnMessageBegin(MSG_ONE, MessageId(&msg_show_menu, "ShowMenu"), nullptr, pEntity);
    pfnWriteShort(valid_keys);
    pfnWriteChar(display_time);
    pfnWriteByte(need_more);
    pfnWriteString(text ? text : "");
    pfnMessageEnd();
}

static bool HasVisibleCharacter(const char *text)
{
    for (const unsigned char *c = reinterpret_cast<const unsigned char *>(text); *c; c++) {
        if (std::isgraph(*c))
            return true;
    }
    return false;
}

// The chat line is at most 127 characters: the prefix (at most 126), the
// text cut to what room is left, and the newline.
constexpr size_t SAY_LINE_SIZE = 128;
constexpr size_t SAY_PREFIX_SIZE = SAY_LINE_SIZE - 1;

static void BuildSayLine(edict_t *pSpeaker, bool team_only, char *text, char line[SAY_LINE_SIZE])
{
    const char *netname = UTIL_StringOf(pSpeaker->v.netname);
    UTIL_FormatString(line, SAY_PREFIX_SIZE, team_only ? "%c(TEAM) %s: " : "%c%s: ", 2, netname);
    size_t room = (SAY_LINE_SIZE - 2) - std::strlen(line);
    if (std::strlen(text) > room)
        text[room] = '\0';
    UTIL_AppendString(line, SAY_LINE_SIZE, text);
    UTIL_AppendString(line, SAY_LINE_SIZE, "\n");
}

void UTIL_SayAsPlayer(edict_t *pEntity, bool team_only, char *text)
{
    if (!pEntity || !text || !HasVisibleCharacter(text))
        return;
    char line[SAY_LINE_SIZE];
    BuildSayLine(pEntity, team_only, text, line);

    const int speaker_index = engine_funcs.pfnIndexOfEdict(pEntity);
    const int32_t speaker_team = UTIL_PlayerTeam(pEntity);
    for (edict_t *pPlayer = UTIL_FindByClassname(nullptr, "player"); pPlayer;
         pPlayer = UTIL_FindByClassname(pPlayer, "player")) {
        if (pPlayer == pEntity)
            continue;
        if (team_only && UTIL_PlayerTeam(pPlayer) != speaker_team)
            continue;
        SendSayTextFrom(pPlayer, speaker_index, line);
    }
    SendSayTextFrom(pEntity, speaker_index, line);
    engine_funcs.pfnServerPrint(line);
}
