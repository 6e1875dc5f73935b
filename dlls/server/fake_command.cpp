// Client commands issued on a bot's behalf. The command line and its words
// are laid out in fake_cmd_buffer, where the engine's command-argument hooks
// answer from while the game module handles the command.
#include <cstring>

#include "host/host.h"
#include "server/server.h"
#include "util/util.h"

bool is_fake_client_cmd = false;
int fake_cmd_argc = 0;

static bool IsGiven(const char *text)
{
    return text && text[0] != '\0';
}

// Formats the whole line into its field and answers the number of words.
static int FormatLine(char *line, const char *cmd, const char *arg1, const char *arg2)
{
    if (!IsGiven(arg1)) {
        UTIL_FormatString(line, FAKE_CMD_FIELD, "%s", cmd);
        return 1;
    }
    if (!IsGiven(arg2)) {
        UTIL_FormatString(line, FAKE_CMD_FIELD, "%s %s", cmd, arg1);
        return 2;
    }
    UTIL_FormatString(line, FAKE_CMD_FIELD, "%s %s %s", cmd, arg1, arg2);
    return 3;
}

void FakeClientCommand(edict_t *pBot, const char *cmd, const char *arg1, const char *arg2)
{
    if (!IsGiven(cmd) || !fake_cmd_buffer)
        return;
    std::memset(fake_cmd_buffer, 0, FAKE_CMD_BUFFER_SIZE);
    is_fake_client_cmd = true;

    fake_cmd_argc = FormatLine(fake_cmd_buffer + FAKE_CMD_LINE, cmd, arg1, arg2);
    UTIL_CopyString(fake_cmd_buffer + FAKE_CMD_WORD, FAKE_CMD_FIELD, cmd);
    if (arg1)
        UTIL_CopyString(fake_cmd_buffer + FAKE_CMD_ARG1, FAKE_CMD_FIELD, arg1);
    if (arg2)
        UTIL_CopyString(fake_cmd_buffer + FAKE_CMD_ARG2, FAKE_CMD_FIELD, arg2);

    HostDebugLog("FakeClientCommand=%s\n", fake_cmd_buffer + FAKE_CMD_LINE);
    ClientCommand(pBot);
    is_fake_client_cmd = false;
}
