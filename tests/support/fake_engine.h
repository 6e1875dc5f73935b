// A thin fake of the engine for unit tests: stub functions in engine_funcs,
// a globalvars_t in gpGlobals, an entity table, strings, info buffers,
// server variables, a message log, captured console output, scriptable
// traces, contents and random draws, and a recording stand-in for the game
// module's client-command and user-command entries.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "util/engine.h"

// One typed write of a message.
enum class FakeWriteKind { Byte, Char, Short, Long, Angle, Coord, String, Entity };

struct FakeWrite {
    FakeWriteKind kind;
    int value;          // the integer kinds
    float fvalue;       // Angle, Coord
    std::string text;   // String
};

// One message from begin to end.
struct FakeMessage {
    int dest;
    int id;
    bool has_origin;
    edict_t *entity;
    std::vector<FakeWrite> writes;
    bool ended;
};

struct FakeAlert {
    ALERT_TYPE level;
    std::string text;
};

struct FakeTrace {
    Vector start;
    Vector end;
    int flags;
    edict_t *skip;
};

// A box of the world with given contents (first match wins).
struct FakeContentsBox {
    Vector mins;
    Vector maxs;
    int contents;
};

// A solid box of the world. While FakeEngine::solids holds any, line traces
// are answered from them (trace_result is then unused): the nearest box the
// segment enters, its face's normal and its entity (null: the world). A
// segment that only touches a face, or ends on it, passes. Monster boxes are
// passed by traces that ignore monsters; the trace's skip entity is passed.
struct FakeSolid {
    Vector mins;
    Vector maxs;
    edict_t *entity;
    bool monster;
};

struct FakeCvar {
    std::string string;
    float value;
};

// A call of the game module's stand-in entries, with the fake-command state
// as the module would have found it.
struct FakeModuleCall {
    std::string entry;          // "pfnClientCommand", "pfnCmdStart", "pfnCmdEnd"
    const edict_t *entity;
    usercmd_t cmd;              // pfnCmdStart
    unsigned int random_seed;   // pfnCmdStart
    bool fake_cmd;              // is_fake_client_cmd during the call
    int fake_argc;              // fake_cmd_argc during the call
    std::string fields[4];      // the line, word, first and second argument fields
};

struct FakeSizeCall {
    edict_t *entity;
    Vector mins;
    Vector maxs;
};

struct FakeEngine {
    globalvars_t globals;
    std::unique_ptr<edict_t[]> edicts;
    int edict_count;
    std::vector<char> string_block;      // behind gpGlobals->pStringBase; never grows
    size_t string_used;
    std::vector<std::string> infos;      // info buffer text per entity index
    std::map<std::string, FakeCvar> cvars;
    bool dedicated;
    std::vector<std::string> cmd_args;   // the engine's own command words (pfnCmd_Argv)

    std::vector<FakeMessage> messages;
    std::vector<FakeAlert> alerts;
    std::vector<std::string> server_prints;
    std::vector<std::string> server_commands;
    std::vector<FakeTrace> traces;
    std::vector<FakeSizeCall> size_calls;
    std::vector<std::pair<edict_t *, Vector>> origin_calls;
    std::vector<std::pair<int, int>> random_long_calls;

    TraceResult trace_result;            // copied into every trace while solids is empty
    std::vector<FakeSolid> solids;       // the world's solid boxes, when traces are to hit them
    std::vector<FakeContentsBox> contents;
    std::deque<int> random_longs;        // answers of pfnRandomLong; low end when empty
    std::deque<float> random_floats;     // answers of pfnRandomFloat; low end when empty

    std::vector<FakeModuleCall> module_calls;
};

extern FakeEngine fake;

// Sets up a fresh engine: entity 0 the world, 1..max_clients player slots,
// deathmatch on, time 1.0, module valve, default server variables
// (sv_maxspeed 320, mp_footsteps 1, mp_teamplay 0, mp_teamlist empty), an
// untouched trace (fraction 1.0) and empty logs. Also gives the library a
// fake_cmd_buffer and fills module_funcs with the recording stand-ins.
void FakeEngineReset(int max_clients = 32, int entity_count = 128);

// Engine string offset of a text (allocated in the string block).
string_t FakeString(const char *text);
// The entity with this index (0 the world).
edict_t *FakeEntity(int index);
// Marks player slot 1..max_clients in use: classname "player", netname,
// FL_CLIENT, health 100, alive, taking damage, eyes 28 units up.
edict_t *FakePlayer(int index, const char *netname);
// Takes the next free entity after the player slots, with a class name and
// origin (its bounding box the point itself).
edict_t *FakeSpawnEntity(const char *classname, const Vector &origin = Vector());
// Sets one key of an entity's info buffer.
void FakeSetInfo(edict_t *pEntity, const char *key, const char *value);
// Sets a server variable by text (its value read as a number).
void FakeSetCvar(const char *name, const char *value);
void FakeSetCvar(const char *name, float value);
// The id the engine gives a user message name (the same for the process's life).
int FakeUserMsgId(const char *name);
// Messages with this id, in order.
std::vector<FakeMessage> FakeMessagesWithId(int id);

// gtest fixture that resets the fake engine before each case.
class FakeEngineTest : public ::testing::Test {
protected:
    void SetUp() override { FakeEngineReset(); }
};
