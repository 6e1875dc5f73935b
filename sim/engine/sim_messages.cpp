// The stand-in engine's network messages: user messages registered by name
// (ids from 64 on), and every message sent between pfnMessageBegin and
// pfnMessageEnd kept in sim_server.messages with its destination, receiving
// entity and typed values. Kills ("DeathMsg" to all) and chat lines
// ("SayText") also go to the event log, and so do decals put on the world
// (the temporary-entity message's world decals).
#include <cstring>

#include "engine/sim_internal.h"

static bool sim_message_open;
static SimMessage sim_message;
// The last chat line logged: "SayText" goes to each receiver on its own, so
// the same speaker and text within one frame is one line.
static int sim_chat_frame = -1;
static int sim_chat_speaker = -1;
static std::string sim_chat_text;

void SimMessagesReset()
{
    sim_message_open = false;
    sim_message = SimMessage();
    sim_chat_frame = -1;
    sim_chat_speaker = -1;
    sim_chat_text.clear();
}

int SimUserMsgId(const char *name)
{
    for (const SimUserMsg &msg : sim_server.user_msgs) {
        if (name && msg.name == name)
            return msg.id;
    }
    return 0;
}

static const char *SimUserMsgName(int id)
{
    for (const SimUserMsg &msg : sim_server.user_msgs) {
        if (msg.id == id)
            return msg.name.c_str();
    }
    return "";
}

// A name registered again keeps its id; names longer than the engine
// allows, and registrations beyond its table, answer 0.
static int SimRegUserMsg(const char *name, int size)
{
    if (!name || !*name || std::strlen(name) > static_cast<size_t>(SIM_USER_MSG_NAME)) {
        SimEngineError("pfnRegUserMsg refused the name \"%s\"", name ? name : "");
        return 0;
    }
    int id = SimUserMsgId(name);
    if (id)
        return id;
    if (static_cast<int>(sim_server.user_msgs.size()) >= SIM_MAX_USER_MSGS) {
        SimEngineError("pfnRegUserMsg: too many user messages");
        return 0;
    }
    id = SIM_FIRST_USER_MSG + static_cast<int>(sim_server.user_msgs.size());
    sim_server.user_msgs.push_back({name, id, size});
    return id;
}

static bool SimDestIsOne(int dest)
{
    return dest == MSG_ONE || dest == MSG_ONE_UNRELIABLE;
}

static void SimMessageBegin(int dest, int type, const float *origin, edict_t *entity)
{
    if (sim_message_open)
        SimEngineError("message %d begun while message %d was not ended", type, sim_message.type);
    sim_message_open = true;
    sim_message = SimMessage();
    sim_message.dest = dest;
    sim_message.type = type;
    sim_message.name = SimUserMsgName(type);
    sim_message.has_origin = origin != nullptr;
    if (origin)
        sim_message.origin = Vector(origin[0], origin[1], origin[2]);
    sim_message.entity = entity;
    sim_message.entity_index = SimEntityIndex(entity);
    sim_message.bytes = 0;
    sim_message.time = sim_engine.globals.time;
    sim_message.elapsed = sim_server.elapsed;
    if (type >= SIM_FIRST_USER_MSG && sim_message.name.empty())
        SimEngineError("message %d was never registered", type);
    if (SimDestIsOne(dest) && !SimClientOf(entity))
        SimEngineError("message %s to one receiver that is not a client", sim_message.name.c_str());
}

static void SimMessageWrite(int kind, int number, float real, const char *text, int bytes)
{
    if (!sim_message_open) {
        SimEngineError("message value written outside a message");
        return;
    }
    SimMsgValue value{kind, number, real, text ? std::string(text) : std::string()};
    sim_message.values.push_back(value);
    sim_message.bytes += bytes;
}

static void SimWriteByte(int value) { SimMessageWrite(SIM_MSG_BYTE, value & 0xFF, 0.0f, nullptr, 1); }
static void SimWriteChar(int value) { SimMessageWrite(SIM_MSG_CHAR, static_cast<signed char>(value), 0.0f, nullptr, 1); }
static void SimWriteShort(int value) { SimMessageWrite(SIM_MSG_SHORT, static_cast<short>(value), 0.0f, nullptr, 2); }
static void SimWriteLong(int value) { SimMessageWrite(SIM_MSG_LONG, value, 0.0f, nullptr, 4); }
static void SimWriteAngle(float value) { SimMessageWrite(SIM_MSG_ANGLE, 0, value, nullptr, 1); }
static void SimWriteCoord(float value) { SimMessageWrite(SIM_MSG_COORD, 0, value, nullptr, 2); }
static void SimWriteEntity(int value) { SimMessageWrite(SIM_MSG_ENTITY, static_cast<short>(value), 0.0f, nullptr, 2); }

static void SimWriteString(const char *text)
{
    const char *written = text ? text : "";
    SimMessageWrite(SIM_MSG_STRING, 0, 0.0f, written, static_cast<int>(std::strlen(written)) + 1);
}

// The value at a position of a kind, or null.
static const SimMsgValue *SimValueAt(const SimMessage &msg, size_t position, int kind)
{
    if (position >= msg.values.size() || msg.values[position].kind != kind)
        return nullptr;
    return &msg.values[position];
}

static const SimMsgValue *SimFirstString(const SimMessage &msg)
{
    for (const SimMsgValue &value : msg.values) {
        if (value.kind == SIM_MSG_STRING)
            return &value;
    }
    return nullptr;
}

// Killer and victim bytes, then the weapon's name as the first text.
static void SimNoteKill(const SimMessage &msg)
{
    if (msg.dest != MSG_ALL && msg.dest != MSG_BROADCAST)
        return;
    const SimMsgValue *killer = SimValueAt(msg, 0, SIM_MSG_BYTE);
    const SimMsgValue *victim = SimValueAt(msg, 1, SIM_MSG_BYTE);
    if (!killer || !victim)
        return;
    const SimMsgValue *weapon = SimFirstString(msg);
    SimEvent event = SimMakeEvent(SIM_EVENT_KILL, killer->number);
    SimEvent about_victim = SimMakeEvent(SIM_EVENT_KILL, victim->number);
    event.other = about_victim.player;
    event.other_name = about_victim.name;
    event.other_fake = about_victim.fake;
    event.text = weapon ? weapon->text : std::string();
    SimLogEvent(event);
}

// The line without the leading colour mark (a control character) and the
// final line feed.
static std::string SimChatLine(const std::string &text)
{
    size_t from = 0, to = text.size();
    while (from < to && static_cast<unsigned char>(text[from]) < ' ')
        from++;
    while (to > from && (text[to - 1] == '\n' || text[to - 1] == '\r'))
        to--;
    return text.substr(from, to - from);
}

static void SimNoteChat(const SimMessage &msg)
{
    const SimMsgValue *speaker = SimValueAt(msg, 0, SIM_MSG_BYTE);
    const SimMsgValue *text = SimFirstString(msg);
    if (!speaker || !text)
        return;
    std::string line = SimChatLine(text->text);
    if (sim_chat_frame == sim_server.frame && sim_chat_speaker == speaker->number && sim_chat_text == line)
        return;
    sim_chat_frame = sim_server.frame;
    sim_chat_speaker = speaker->number;
    sim_chat_text = line;
    SimEvent event = SimMakeEvent(SIM_EVENT_CHAT, speaker->number);
    event.text = line;
    SimLogEvent(event);
}

// The temporary-entity message and its two world-decal kinds: the low one
// carries the decal index, the high one the index less 256.
constexpr int SIM_SVC_TEMPENTITY = 23;
constexpr int SIM_TE_WORLDDECAL = 116;
constexpr int SIM_TE_WORLDDECALHIGH = 117;

// The client whose eyes are nearest to a point within reach, 0 none.
static int SimSprayerOf(const Vector &where)
{
    int found = 0;
    float best = SIM_DECAL_REACH;
    for (int i = 1; i <= SimMaxClients(); i++) {
        SimClient *client = SimClientAt(i);
        if (!client || !client->active)
            continue;
        const entvars_t &v = sim_engine.edicts[i].v;
        float distance = (v.origin + v.view_ofs - where).Length();
        if (distance <= best) {
            best = distance;
            found = i;
        }
    }
    return found;
}

// A kind byte, three coordinates and the index byte.
static void SimNoteDecal(const SimMessage &msg)
{
    const SimMsgValue *kind = SimValueAt(msg, 0, SIM_MSG_BYTE);
    const SimMsgValue *x = SimValueAt(msg, 1, SIM_MSG_COORD);
    const SimMsgValue *y = SimValueAt(msg, 2, SIM_MSG_COORD);
    const SimMsgValue *z = SimValueAt(msg, 3, SIM_MSG_COORD);
    const SimMsgValue *index = SimValueAt(msg, 4, SIM_MSG_BYTE);
    if (!kind || (kind->number != SIM_TE_WORLDDECAL && kind->number != SIM_TE_WORLDDECALHIGH) || !x || !y || !z ||
        !index)
        return;
    Vector where(x->real, y->real, z->real);
    SimEvent event = SimMakeEvent(SIM_EVENT_DECAL, SimSprayerOf(where));
    event.text = SimDecalName(index->number + (kind->number == SIM_TE_WORLDDECALHIGH ? 256 : 0));
    event.where = where;
    SimLogEvent(event);
}

static void SimMessageEnd()
{
    if (!sim_message_open) {
        SimEngineError("pfnMessageEnd without a message");
        return;
    }
    sim_message_open = false;
    if (sim_message.bytes > SIM_MAX_MESSAGE_BYTES)
        SimEngineError("message %s carries %d bytes", sim_message.name.c_str(), sim_message.bytes);
    sim_server.messages.push_back(sim_message);
    const SimMessage &msg = sim_server.messages.back();
    if (msg.name == "DeathMsg")
        SimNoteKill(msg);
    else if (msg.name == "SayText")
        SimNoteChat(msg);
    else if (msg.type == SIM_SVC_TEMPENTITY)
        SimNoteDecal(msg);
}

void SimMessagesInstall(enginefuncs_t *impl)
{
    impl->pfnRegUserMsg = SimRegUserMsg;
    impl->pfnMessageBegin = SimMessageBegin;
    impl->pfnMessageEnd = SimMessageEnd;
    impl->pfnWriteByte = SimWriteByte;
    impl->pfnWriteChar = SimWriteChar;
    impl->pfnWriteShort = SimWriteShort;
    impl->pfnWriteLong = SimWriteLong;
    impl->pfnWriteAngle = SimWriteAngle;
    impl->pfnWriteCoord = SimWriteCoord;
    impl->pfnWriteString = SimWriteString;
    impl->pfnWriteEntity = SimWriteEntity;
}

std::vector<const SimMessage *> SimMessagesNamed(const char *name, size_t from)
{
    std::vector<const SimMessage *> found;
    for (size_t i = from; name && i < sim_server.messages.size(); i++) {
        if (sim_server.messages[i].name == name)
            found.push_back(&sim_server.messages[i]);
    }
    return found;
}
