// A small harness that drives the stand-in game module on its own: a fresh
// copy of the module library per case, loaded straight into the test with
// the stand-in engine's table in which a few entries are the harness's own
// (message recording, traces against player boxes and wall boxes, lava
// boxes, view vectors, origins and sizes), and helpers that spawn entities
// through the class exports and run frames the way an engine does.
#pragma once

#include <cmath>
#include <map>

#include "e2e_support.h"

// One value written into a message: 'i' integer, 'f' float, 's' text.
struct GmValue {
    char kind;
    int number;
    float real;
    std::string text;
};

// One message the module sent.
struct GmMessage {
    int dest;
    std::string name;
    const edict_t *to;
    std::vector<GmValue> values;
};

// A box of the harness's world: walls block traces, lava answers its contents.
struct GmBox {
    Vector mins;
    Vector maxs;
};

inline std::vector<GmMessage> gm_messages;
inline std::map<std::string, int> gm_message_ids;
inline std::vector<GmBox> gm_walls;
inline std::vector<GmBox> gm_lava;

inline int GmRegUserMsg(const char *name, int)
{
    auto found = gm_message_ids.find(name ? name : "");
    if (found != gm_message_ids.end())
        return found->second;
    int id = 64 + static_cast<int>(gm_message_ids.size());
    gm_message_ids[name ? name : ""] = id;
    return id;
}

inline void GmMessageBegin(int dest, int type, const float *, edict_t *to)
{
    GmMessage message{dest, "", to, {}};
    for (const auto &entry : gm_message_ids) {
        if (entry.second == type)
            message.name = entry.first;
    }
    gm_messages.push_back(message);
}

inline void GmWriteInt(int value) { gm_messages.back().values.push_back({'i', value, 0.0f, ""}); }
inline void GmWriteFloat(float value) { gm_messages.back().values.push_back({'f', 0, value, ""}); }
inline void GmWriteString(const char *text) { gm_messages.back().values.push_back({'s', 0, 0.0f, text ? text : ""}); }
inline void GmMessageEnd() {}

// Where a segment first enters a box: the fraction and the face's normal.
inline bool GmSegmentEntersBox(const Vector &a, const Vector &b, const GmBox &box, float *fraction, Vector *normal)
{
    float enter = 0.0f, leave = 1.0f;
    Vector face;
    for (int axis = 0; axis < 3; axis++) {
        float from = (&a.x)[axis], delta = (&b.x)[axis] - from;
        float low = (&box.mins.x)[axis], high = (&box.maxs.x)[axis];
        if (std::fabs(delta) < 1e-6f) {
            if (from < low || from > high)
                return false;
            continue;
        }
        float t_low = (low - from) / delta, t_high = (high - from) / delta;
        float sign = t_low < t_high ? -1.0f : 1.0f;
        float t_near = std::min(t_low, t_high), t_far = std::max(t_low, t_high);
        if (t_near > enter) {
            enter = t_near;
            face = Vector();
            (&face.x)[axis] = sign;
        }
        leave = std::min(leave, t_far);
        if (enter > leave)
            return false;
    }
    *fraction = enter;
    *normal = face;
    return true;
}

// The trace's answer so far: the line a to b; tr is cleared for it.
inline void GmTraceStart(const Vector &b, TraceResult *tr)
{
    *tr = TraceResult();
    tr->flFraction = 1.0f;
    tr->vecEndPos = b;
}

// Takes the box as the trace's hit when the line a to b enters it before
// anything met so far.
inline void GmTraceConsider(const Vector &a, const Vector &b, const GmBox &box, edict_t *entity, TraceResult *tr)
{
    float fraction;
    Vector normal;
    if (GmSegmentEntersBox(a, b, box, &fraction, &normal) && fraction < tr->flFraction) {
        tr->flFraction = fraction;
        tr->vecEndPos = a + (b - a) * fraction;
        tr->vecPlaneNormal = normal;
        tr->pHit = entity;
    }
}

// Walls hit as the world; players (unless flag 1) by their boxes.
inline void GmTraceLine(const float *v1, const float *v2, int flags, edict_t *skip, TraceResult *tr)
{
    Vector a(v1), b(v2);
    GmTraceStart(b, tr);
    for (const GmBox &wall : gm_walls)
        GmTraceConsider(a, b, wall, SimEntity(0), tr);
    for (int i = 1; i <= sim_engine.globals.maxClients && !(flags & 1); i++) {
        edict_t *player = SimEntity(i);
        if (player == skip || player->free || player->v.solid == SOLID_NOT)
            continue;
        GmTraceConsider(a, b, {player->v.origin + player->v.mins, player->v.origin + player->v.maxs}, player, tr);
    }
    if (tr->flFraction < 1.0f && !tr->pHit)
        tr->pHit = SimEntity(0);
}

inline int GmPointContents(const float *point)
{
    Vector p(point);
    for (const GmBox &box : gm_lava) {
        if (p.x >= box.mins.x && p.x <= box.maxs.x && p.y >= box.mins.y && p.y <= box.maxs.y && p.z >= box.mins.z &&
            p.z <= box.maxs.z)
            return CONTENTS_LAVA;
    }
    return CONTENTS_EMPTY;
}

inline void GmMakeVectors(const float *angles)
{
    const float rad = 3.14159265f / 180.0f;
    float p = angles[0] * rad, y = angles[1] * rad;
    sim_engine.globals.v_forward = Vector(std::cos(p) * std::cos(y), std::cos(p) * std::sin(y), -std::sin(p));
    sim_engine.globals.v_right = Vector(std::sin(y), -std::cos(y), 0.0f);
    sim_engine.globals.v_up = Vector(std::sin(p) * std::cos(y), std::sin(p) * std::sin(y), std::cos(p));
}

inline void GmSetOrigin(edict_t *entity, const float *origin)
{
    entity->v.origin = Vector(origin);
    entity->v.absmin = entity->v.origin + entity->v.mins;
    entity->v.absmax = entity->v.origin + entity->v.maxs;
}

inline void GmSetSize(edict_t *entity, const float *mins, const float *maxs)
{
    entity->v.mins = Vector(mins);
    entity->v.maxs = Vector(maxs);
    entity->v.size = entity->v.maxs - entity->v.mins;
}

// A key of an entity as a level gives it.
struct GmKey {
    const char *key;
    const char *value;
};

// Helpers and state are public so that case tables can drive them.
class GameModuleTest : public E2ETest {
public:
    void SetUp() override
    {
        E2ETest::SetUp();
        gm_messages.clear();
        gm_message_ids.clear();
        gm_walls.clear();
        gm_lava.clear();
        engine_ = sim_engine.funcs;
        engine_.pfnRegUserMsg = GmRegUserMsg;
        engine_.pfnMessageBegin = GmMessageBegin;
        engine_.pfnMessageEnd = GmMessageEnd;
        engine_.pfnWriteByte = engine_.pfnWriteChar = engine_.pfnWriteShort = GmWriteInt;
        engine_.pfnWriteLong = engine_.pfnWriteEntity = GmWriteInt;
        engine_.pfnWriteAngle = engine_.pfnWriteCoord = GmWriteFloat;
        engine_.pfnWriteString = GmWriteString;
        engine_.pfnTraceLine = GmTraceLine;
        engine_.pfnPointContents = GmPointContents;
        engine_.pfnMakeVectors = GmMakeVectors;
        engine_.pfnSetOrigin = GmSetOrigin;
        engine_.pfnSetSize = GmSetSize;
    }

    void TearDown() override
    {
        if (handle_)
            dlclose(handle_);
        E2ETest::TearDown();
    }

    // Loads a fresh copy of the module for a game directory and starts it
    // as an engine does, up to pfnGameInit.
    void Load(const char *game)
    {
        SimEngineSetGameDir(game);
        std::string path = Install(game, "module.so", module_image_);
        handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle_, nullptr) << dlerror();
        auto give = reinterpret_cast<GIVEFNPTRSTODLL>(dlsym(handle_, "GiveFnptrsToDll"));
        auto api = reinterpret_cast<APIFUNCTION>(dlsym(handle_, "GetEntityAPI"));
        ASSERT_TRUE(give && api);
        give(&engine_, &sim_engine.globals);
        ASSERT_EQ(api(&game_, INTERFACE_VERSION), 1);
        game_.pfnGameInit();
    }

    // Spawns an entity through its class export, its keys and pfnSpawn.
    edict_t *Spawn(const char *classname, std::vector<GmKey> keys = {})
    {
        bool world = std::strcmp(classname, "worldspawn") == 0;
        edict_t *entity = world ? SimEntity(0) : SimCreateEntity();
        auto create = reinterpret_cast<ENTITY_FN>(dlsym(handle_, classname));
        EXPECT_NE(create, nullptr) << classname;
        if (!entity || !create)
            return entity;
        create(&entity->v);
        keys.insert(keys.begin(), GmKey{"classname", classname});
        for (const GmKey &key : keys) {
            std::string k = key.key, v = key.value, c = classname;
            KeyValueData kvd = {&c[0], &k[0], &v[0], 0};
            game_.pfnKeyValue(entity, &kvd);
        }
        game_.pfnSpawn(entity);
        return entity;
    }

    // Connects client `index` and puts it into the server, as a fake client.
    edict_t *Join(int index, const char *name)
    {
        edict_t *entity = SimEntity(index);
        entity->v.netname = SimAllocString(name);
        entity->v.flags |= FL_FAKECLIENT;
        auto player = reinterpret_cast<ENTITY_FN>(dlsym(handle_, "player"));
        player(&entity->v);
        char reason[128] = "";
        EXPECT_EQ(game_.pfnClientConnect(entity, name, "127.0.0.1", reason), 1);
        game_.pfnClientPutInServer(entity);
        clients_.push_back(entity);
        return entity;
    }

    // One frame of `seconds`: the clock, pfnStartFrame, then each client's
    // think before and after its movement (there is none here).
    void Frame(float seconds = 0.05f)
    {
        sim_engine.globals.time += seconds;
        sim_engine.globals.frametime = seconds;
        game_.pfnStartFrame();
        for (edict_t *client : clients_)
            game_.pfnPlayerPreThink(client);
        for (edict_t *client : clients_)
            game_.pfnPlayerPostThink(client);
    }

    void Run(float seconds, float step = 0.05f)
    {
        for (float t = 0.0f; t < seconds - 1e-4f; t += step)
            Frame(step);
    }

    void Command(edict_t *client, const char *line)
    {
        SimEngineSetCommand(line);
        game_.pfnClientCommand(client);
    }

    // Turns a client's view towards a point.
    static void Aim(edict_t *client, const Vector &at)
    {
        Vector d = at - (client->v.origin + client->v.view_ofs);
        const float deg = 180.0f / 3.14159265f;
        client->v.v_angle = Vector(-std::atan2(d.z, d.Length2D()) * deg, std::atan2(d.y, d.x) * deg, 0.0f);
    }

    static void Place(edict_t *client, const Vector &origin) { client->v.origin = origin; }

    // Messages of a name from record `from` on, to one client or (null) to all.
    static std::vector<const GmMessage *> Sent(const char *name, const edict_t *to, size_t from = 0)
    {
        std::vector<const GmMessage *> found;
        for (size_t i = from; i < gm_messages.size(); i++) {
            if (gm_messages[i].name == name && gm_messages[i].to == to)
                found.push_back(&gm_messages[i]);
        }
        return found;
    }

    // The integer values of a message, texts and floats left out.
    static std::vector<int> Numbers(const GmMessage &message)
    {
        std::vector<int> numbers;
        for (const GmValue &value : message.values) {
            if (value.kind == 'i')
                numbers.push_back(value.number);
        }
        return numbers;
    }

    // The menu numbers sent to a client from record `from` on.
    static std::vector<int> Menus(const edict_t *client, size_t from)
    {
        std::vector<int> menus;
        for (const GmMessage *menu : Sent("VGUIMenu", client, from))
            menus.push_back(Numbers(*menu).at(0));
        return menus;
    }

    // The "model" key of a client's user info, which team games set.
    static std::string Model(edict_t *client)
    {
        return sim_engine.funcs.pfnInfoKeyValue(sim_engine.funcs.pfnGetInfoKeyBuffer(client), const_cast<char *>("model"));
    }

    void *handle_ = nullptr;
    enginefuncs_t engine_ = {};
    DLL_FUNCTIONS game_ = {};
    std::vector<edict_t *> clients_;
};
