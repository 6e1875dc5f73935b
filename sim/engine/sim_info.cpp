// The stand-in engine's info buffers: "\key\value" texts of SIM_INFO_SIZE
// bytes for each client (its user info: "name", "model", "topcolor",
// "bottomcolor" ...), the server's and the local one, and each client's
// physics keys. Only the engine's own buffers are ever written.
#include <cstdio>
#include <cstring>

#include "engine/sim_internal.h"

constexpr size_t SIM_INFO_KEY_MAX = 127;   // characters of a key or a value
// Limit for scanning a buffer from elsewhere, whose real size isn't known here.
constexpr size_t SIM_FOREIGN_INFO_MAX = 4096;
constexpr int SIM_INFO_ANSWERS = 4;        // answers of pfnInfoKeyValue stay valid for this many calls

static char sim_info_server[SIM_INFO_SIZE];
static char sim_info_local[SIM_INFO_SIZE];
static char sim_info_none[1];
// A ring shared by pfnInfoKeyValue and pfnGetPhysicsKeyValue, so calls to either use up the same
// four answers.
static char sim_info_answers[SIM_INFO_ANSWERS][SIM_INFO_SIZE];
static int sim_info_next_answer;

void SimInfoReset()
{
    // The clients' buffers live in sim_server and aren't cleared here.
    std::memset(sim_info_server, 0, sizeof(sim_info_server));
    std::memset(sim_info_local, 0, sizeof(sim_info_local));
    sim_info_none[0] = '\0';
    sim_info_next_answer = 0;
}

// The client whose user info a buffer is, or 0.
static int SimInfoOwner(const char *buffer)
{
    for (int i = 1; i <= SimMaxClients(); i++) {
        // Ownership goes by the buffer's start address; a pointer further into the text matches no
        // client.
        if (buffer == sim_server.clients[i].userinfo)
            return i;
    }
    return 0;
}

static bool SimInfoIsPhysics(const char *buffer)
{
    for (int i = 1; i <= SimMaxClients(); i++) {
        if (buffer == sim_server.clients[i].physinfo)
            return true;
    }
    return false;
}

static bool SimInfoIsOwn(const char *buffer)
{
    return buffer == sim_info_server || buffer == sim_info_local || SimInfoOwner(buffer) > 0 ||
           SimInfoIsPhysics(buffer);
}

// Walks "\key\value" pairs; calls visit(key, key_len, value, value_len,
// pair_start, pair_end) until it answers true.
template <typename Visit>
static void SimInfoWalk(const char *buffer, size_t length, Visit visit)
{
    size_t at = 0;
    while (at < length) {
        size_t pair = at;
        // The leading backslash is optional, so text that begins directly with a key is read too.
        if (buffer[at] == '\\')
            at++;
        size_t key = at;
        while (at < length && buffer[at] != '\\')
            at++;
        size_t key_len = at - key;
        // A key with no backslash after it has no value and ends the walk unvisited. An empty
        // value is visited, with length 0.
        if (at >= length)
            return;
        at++;
        size_t value = at;
        while (at < length && buffer[at] != '\\')
            at++;
        // In "\name\Bob\model\gordon" the first pair starts at 0 and ends at 9, where the next
        // pair's backslash stands.
        if (visit(buffer + key, key_len, buffer + value, at - value, pair, at))
            return;
    }
}

static size_t SimInfoLength(const char *buffer)
{
    return strnlen(buffer, SimInfoIsOwn(buffer) ? SIM_INFO_SIZE : SIM_FOREIGN_INFO_MAX);
}

void SimInfoGet(const char *buffer, const char *key, char *out, size_t out_size)
{
    if (out_size == 0)
        return;
    out[0] = '\0';
    if (!buffer || !key)
        return;
    size_t want = std::strlen(key);
    SimInfoWalk(buffer, SimInfoLength(buffer),
                [&](const char *k, size_t kl, const char *v, size_t vl, size_t, size_t) {
                    // Lengths are compared first, so "name" doesn't match "names". Case counts,
                    // and the first matching pair wins.
                    if (kl != want || std::strncmp(k, key, kl) != 0)
                        return false;
                    // A long value is cut to leave room for the terminator: "gordon" into 4 bytes
                    // gives "gor".
                    size_t n = vl < out_size - 1 ? vl : out_size - 1;
                    std::memcpy(out, v, n);
                    out[n] = '\0';
                    return true;
                });
}

void SimInfoRemove(char *buffer, const char *key)
{
    if (!buffer || !key || !SimInfoIsOwn(buffer))
        return;
    size_t want = std::strlen(key);
    size_t length = SimInfoLength(buffer);
    size_t cut_from = 0, cut_to = 0;
    SimInfoWalk(buffer, length, [&](const char *k, size_t kl, const char *, size_t, size_t from, size_t to) {
        if (kl != want || std::strncmp(k, key, kl) != 0)
            return false;
        cut_from = from;
        cut_to = to;
        return true;
    });
    // The text moves only after the walk has finished reading it. The extra byte carries the
    // terminator along, and memmove is needed because the ranges overlap. Without a match both
    // marks are 0 and nothing moves.
    if (cut_to > cut_from)
        std::memmove(buffer + cut_from, buffer + cut_to, length - cut_to + 1);
}

static bool SimInfoTextAllowed(const char *text)
{
    // A backslash inside a key or value would split the pair when it is read back.
    return std::strlen(text) <= SIM_INFO_KEY_MAX && !std::strchr(text, '\\') && !std::strchr(text, '"');
}

// An empty value removes the key; a pair that does not fit is refused and
// the buffer keeps its old value.
bool SimInfoSet(char *buffer, const char *key, const char *value)
{
    if (!buffer || !key || !*key || !value || !SimInfoIsOwn(buffer))
        return false;
    if (!SimInfoTextAllowed(key) || !SimInfoTextAllowed(value))
        return false;
    size_t length = SimInfoLength(buffer);
    char old[SIM_INFO_SIZE];
    SimInfoGet(buffer, key, old, sizeof(old));
    // The 2 stands for the pair's two backslashes. Changing name from Bob to Alice takes away 9
    // characters and adds 11. The test below uses >= because the terminator needs the last byte.
    size_t old_pair = old[0] ? std::strlen(key) + std::strlen(old) + 2 : 0;
    size_t add = *value ? std::strlen(key) + std::strlen(value) + 2 : 0;
    if (length - old_pair + add >= SIM_INFO_SIZE)
        return false;
    // The room was checked first, so nothing is lost on a refusal. The new pair goes to the end,
    // which moves a changed key behind the others.
    SimInfoRemove(buffer, key);
    if (add > 0) {
        length = std::strlen(buffer);
        std::snprintf(buffer + length, SIM_INFO_SIZE - length, "\\%s\\%s", key, value);
    }
    return true;
}

// The world answers the server's buffer, no entity the local one, a client
// its user info, any other entity an empty text.
static char *SimGetInfoKeyBuffer(edict_t *entity)
{
    if (!entity)
        return sim_info_local;
    int index = SimEntityIndex(entity);
    if (index == 0)
        return sim_info_server;
    if (index >= 1 && index <= SimMaxClients())
        return sim_server.clients[index].userinfo;
    // Foreign pointers, with index -1, end here too. This buffer isn't among the engine's own, so
    // SimInfoSet refuses it.
    return sim_info_none;
}

static char *SimInfoKeyValue(char *buffer, char *key)
{
    char *answer = sim_info_answers[sim_info_next_answer];
    // The ring advances on each call, even when the key is absent and the answer is empty.
    sim_info_next_answer = (sim_info_next_answer + 1) % SIM_INFO_ANSWERS;
    SimInfoGet(buffer, key, answer, SIM_INFO_SIZE);
    return answer;
}

// Only the server's and the local buffer.
static void SimSetKeyValue(char *buffer, char *key, char *value)
{
    if (buffer != sim_info_server && buffer != sim_info_local) {
        SimEngineError("pfnSetKeyValue on a buffer that is not the server's or the local one");
        return;
    }
    SimInfoSet(buffer, key, value);
}

// A client's user info: the buffer must be one of the clients'.
static void SimSetClientKeyValue(int index, char *buffer, char *key, char *value)
{
    if (buffer == sim_info_server || buffer == sim_info_local)
        return;
    if (index < 1 || index > SimMaxClients())
        return;
    // The index is only tested for range; the buffer decides whose user info changes.
    if (SimInfoOwner(buffer) == 0) {
        SimEngineError("pfnSetClientKeyValue on a buffer that is not a client's");
        return;
    }
    if (!key || !value)
        return;
    char old[SIM_INFO_SIZE];
    SimInfoGet(buffer, key, old, sizeof(old));
    // An equal value is left alone, since setting it again would move the pair to the end of the
    // text.
    if (std::strcmp(old, value) != 0)
        SimInfoSet(buffer, key, value);
}

static void SimInfoRemoveKey(char *buffer, const char *key)
{
    SimInfoRemove(buffer, key);
}

static const char *SimGetPhysicsKeyValue(const edict_t *client, const char *key)
{
    SimClient *record = SimClientOf(client);
    // An entity without an active client gets a constant empty text and uses no slot of the ring.
    if (!record)
        return "";
    char *answer = sim_info_answers[sim_info_next_answer];
    sim_info_next_answer = (sim_info_next_answer + 1) % SIM_INFO_ANSWERS;
    SimInfoGet(record->physinfo, key, answer, SIM_INFO_SIZE);
    return answer;
}

static void SimSetPhysicsKeyValue(const edict_t *client, const char *key, const char *value)
{
    SimClient *record = SimClientOf(client);
    if (record)
        SimInfoSet(record->physinfo, key, value);
}

static const char *SimGetPhysicsInfoString(const edict_t *client)
{
    SimClient *record = SimClientOf(client);
    // This is the live buffer, so later changes to the keys show through it, unlike the copies
    // pfnGetPhysicsKeyValue answers.
    return record ? record->physinfo : "";
}

void SimInfoInstall(enginefuncs_t *impl)
{
    impl->pfnGetInfoKeyBuffer = SimGetInfoKeyBuffer;
    impl->pfnInfoKeyValue = SimInfoKeyValue;
    impl->pfnSetKeyValue = SimSetKeyValue;
    impl->pfnSetClientKeyValue = SimSetClientKeyValue;
    impl->pfnInfo_RemoveKey = SimInfoRemoveKey;
    impl->pfnGetPhysicsKeyValue = SimGetPhysicsKeyValue;
    impl->pfnSetPhysicsKeyValue = SimSetPhysicsKeyValue;
    impl->pfnGetPhysicsInfoString = SimGetPhysicsInfoString;
}

std::string SimInfoValue(int index, const char *key)
{
    SimClient *record = SimClientAt(index);
    if (!record)
        return std::string();
    // The local copy becomes the returned string, so this lookup leaves the shared ring of answers
    // untouched.
    char value[SIM_INFO_SIZE];
    SimInfoGet(record->userinfo, key, value, sizeof(value));
    return value;
}
