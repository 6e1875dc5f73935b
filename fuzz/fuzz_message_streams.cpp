// libFuzzer target: arbitrary message streams (begins to any destination,
// with any id and receiver, writes of every kind with any value, ends, and
// registrations, in any order) through the real message hooks of every
// module, with a few bots, a human and a stale bot slot present.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <unistd.h>

#include "bot/bot.h"
#include "fuzz/fuzz_support.h"
#include "host/host.h"
#include "messages/messages.h"
#include "util/util.h"

namespace {

constexpr int ENTITY_COUNT = 40;
constexpr int CLIENT_COUNT = 32;
constexpr double RAD_TO_DEG = 57.29577951308232;

edict_t entities[ENTITY_COUNT];
globalvars_t globals;
char string_block[256];
std::map<std::string, int> message_ids;

// The engine as far as the message handlers reach it.

int RegUserMsg(const char *name, int)
{
    std::string key = name ? name : "";
    auto it = message_ids.find(key);
    if (it != message_ids.end())
        return it->second;
    int id = 64 + static_cast<int>(message_ids.size());
    message_ids[key] = id;
    return id;
}

void MessageBegin(int, int, const float *, edict_t *) {}
void MessageEnd() {}
void WriteInt(int) {}
void WriteFloat(float) {}
void WriteString(const char *) {}

edict_t *PEntityOfEntIndex(int index)
{
    return index >= 0 && index < ENTITY_COUNT ? &entities[index] : nullptr;
}

int IndexOfEdict(const edict_t *e)
{
    return e && e >= entities && e < entities + ENTITY_COUNT ? static_cast<int>(e - entities) : 0;
}

int EntOffsetOfPEntity(const edict_t *e)
{
    return IndexOfEdict(e) * static_cast<int>(sizeof(edict_t));
}

void VecToAngles(const float *v, float *out)
{
    out[0] = static_cast<float>(std::atan2(v[2], std::sqrt(v[0] * v[0] + v[1] * v[1])) * RAD_TO_DEG);
    out[1] = static_cast<float>(std::atan2(v[1], v[0]) * RAD_TO_DEG);
    if (out[1] < 0.0f)
        out[1] += 360.0f;
    out[2] = 0.0f;
}

void AlertMessage(ALERT_TYPE, const char *, ...) {}

void InstallEngine()
{
    engine_funcs = enginefuncs_t{};
    engine_funcs.pfnRegUserMsg = RegUserMsg;
    engine_funcs.pfnMessageBegin = MessageBegin;
    engine_funcs.pfnMessageEnd = MessageEnd;
    engine_funcs.pfnWriteByte = WriteInt;
    engine_funcs.pfnWriteChar = WriteInt;
    engine_funcs.pfnWriteShort = WriteInt;
    engine_funcs.pfnWriteLong = WriteInt;
    engine_funcs.pfnWriteEntity = WriteInt;
    engine_funcs.pfnWriteAngle = WriteFloat;
    engine_funcs.pfnWriteCoord = WriteFloat;
    engine_funcs.pfnWriteString = WriteString;
    engine_funcs.pfnPEntityOfEntIndex = PEntityOfEntIndex;
    engine_funcs.pfnIndexOfEdict = IndexOfEdict;
    engine_funcs.pfnEntOffsetOfPEntity = EntOffsetOfPEntity;
    engine_funcs.pfnRandomLong = FuzzRandomLong;
    engine_funcs.pfnRandomFloat = FuzzRandomFloat;
    engine_funcs.pfnVecToAngles = VecToAngles;
    engine_funcs.pfnAlertMessage = AlertMessage;
}

// The chat and logo side of a kill: three logos and two taunt lines, one
// to be garbled and one said as written, both naming the victim.
void SetUpKillReactions()
{
    bot_logo_count = 3;
    for (int i = 0; i < bot_logo_count; i++)
        UTIL_FormatString(bot_logos[i], sizeof(bot_logos[i]), "{__logo%d", i);
    taunt_line_count = 2;
    taunt_lines[0].can_modify = 1;
    UTIL_CopyString(taunt_lines[0].text, "%n, too slow for %r");
    taunt_lines[1].can_modify = 0;
    UTIL_CopyString(taunt_lines[1].text, "Got you %n");
    for (int &pick : recent_taunt)
        pick = -1;
}

// Entities: the world, bots on 1..3, a stale bot slot's entity on 4, a
// human on 5; names in the string block.
void SetUpWorld()
{
    std::memset(static_cast<void *>(entities), 0, sizeof(entities));
    std::memset(string_block, 0, sizeof(string_block));
    std::strcpy(string_block + 1, "Alpha");
    std::strcpy(string_block + 8, "[TAG]Beta");
    std::strcpy(string_block + 20, "Human");
    const int names[] = {1, 8, 1, 1, 20};
    for (int i = 1; i <= 5; i++) {
        entities[i].v.classname = 1;
        entities[i].v.netname = names[i - 1];
        entities[i].v.origin = Vector(10.0f * i, -5.0f * i, 0.0f);
        entities[i].v.pContainingEntity = &entities[i];
    }
    globals = globalvars_t{};
    globals.time = 50.0f;
    globals.deathmatch = 1.0f;
    globals.maxClients = CLIENT_COUNT;
    globals.maxEntities = ENTITY_COUNT;
    globals.pStringBase = string_block;
    gpGlobals = &globals;

    BotPoolClear();
    const int slots[] = {0, 1, 5, 7};
    for (int k = 0; k < 4; k++) {
        BotRecord &bot = bots[slots[k]];
        bot.is_used = k < 3;
        bot.edict = &entities[k + 1];
        bot.logo_percent = 50;
        bot.taunt_percent = 50;
        bot.use_capture = 1;
    }
}

// Reads the input a piece at a time; zeros once it runs out.
struct Reader {
    const uint8_t *data;
    size_t size;
    size_t pos;

    bool More() const { return pos < size; }
    uint8_t Byte() { return pos < size ? data[pos++] : 0; }
    int32_t Int()
    {
        uint32_t v = 0;
        for (int i = 0; i < 4; i++)
            v |= static_cast<uint32_t>(Byte()) << (8 * i);
        return static_cast<int32_t>(v);
    }
    float Float()
    {
        int32_t bits = Int();
        float f;
        std::memcpy(&f, &bits, sizeof(f));
        return f;
    }
    std::string Text()
    {
        size_t length = Byte() % 80;
        std::string text;
        for (size_t i = 0; i < length && More(); i++)
            text.push_back(static_cast<char>(Byte()));
        return text;   // may hold NULs: the text ends at the first
    }
};

const char *const known_names[] = {
    "VGUIMenu",   "WeaponList", "CurWeapon", "AmmoX",      "AmmoPickup", "SecAmmoVal", "WeapPickup",
    "Damage",     "DeathMsg",   "TextMsg",   "WarmUp",     "WinMessage", "ScreenFade", "HideWeapon",
    "Halo",       "GameMode",   "HudText",   "SayText",
};
constexpr int KNOWN_NAME_COUNT = sizeof(known_names) / sizeof(known_names[0]);

// A receiver: none, or one of the first entities.
edict_t *Receiver(uint8_t choice)
{
    int index = choice % 8;
    return index == 7 ? nullptr : &entities[index];
}

// A message id: mostly a known name's, sometimes any number.
int MessageId(Reader &in)
{
    uint8_t choice = in.Byte();
    if (choice < 200)
        return RegUserMsg(known_names[choice % KNOWN_NAME_COUNT], -1);
    return in.Int();
}

void RunOne(Reader &in)
{
    switch (in.Byte() % 12) {
    case 0: {
        int dest = in.Byte() % 6;
        int id = MessageId(in);
        pfnMessageBegin(dest, id, nullptr, Receiver(in.Byte()));
        break;
    }
    case 1: pfnWriteByte(in.Int()); break;
    case 2: pfnWriteChar(in.Int()); break;
    case 3: pfnWriteShort(in.Int()); break;
    case 4: pfnWriteLong(in.Int()); break;
    case 5: pfnWriteEntity(in.Int()); break;
    case 6: pfnWriteAngle(in.Float()); break;
    case 7: pfnWriteCoord(in.Float()); break;
    case 8: {
        std::string text = in.Text();
        pfnWriteString(text.c_str());
        break;
    }
    case 9: pfnMessageEnd(); break;
    case 10: pfnWriteString(nullptr); break;
    default: globals.time += static_cast<float>(in.Byte()) * 0.1f; break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Registrations always reach the debug log; keep it out of the way.
    // The scratch folder is removed when the process ends.
    std::string folder = FuzzScratchPath("messages");
    std::error_code error;
    if (std::filesystem::create_directory(folder, error) && chdir(folder.c_str()) == 0)
        return 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Reader in{data, size, 0};
    InstallEngine();
    SetUpWorld();
    SetUpKillReactions();
    debug_engine = false;
    std::remove("ZORV_bot.txt");

    mod_id = in.Byte() % 8;
    MessagesReset();
    for (const char *name : known_names)
        pfnRegUserMsg(name, -1);
    if (in.Byte() == 0xA5) {
        std::string name = in.Text();
        pfnRegUserMsg(name.c_str(), -1);
    }
    while (in.More())
        RunOne(in);
    pfnMessageEnd();
    return 0;
}
