// The fake engine's stub functions and set-up helpers.
#include "support/fake_engine.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/host.h"
#include "server/server.h"

// Every stub below reads or writes this one object, so a test scripts an answer or checks a call
// by touching its members directly. FakeEngineReset replaces its contents but not its address.
FakeEngine fake;

// Kept outside FakeEngine, so assigning a new FakeEngine does not clear it. FakeEngineReset zeroes
// it by hand.
static char fake_cmd_block[FAKE_CMD_BUFFER_SIZE];
// The block takes its full size at reset because pStringBase and the pointers from SzFromIndex
// point into it. Growing it later could move the data and leave them dangling, so FakeString
// refuses text that does not fit.
constexpr size_t STRING_BLOCK_SIZE = 256 * 1024;
constexpr double DEG_TO_RAD = 3.14159265358979323846 / 180.0;

// Entities and strings.

static int IndexOf(const edict_t *e)
{
    // Null and pointers outside the table both give -1, which lets each caller choose its own
    // fallback: the world, offset -1, a null buffer or no action.
    if (!e || e < fake.edicts.get() || e >= fake.edicts.get() + fake.edict_count)
        return -1;
    return static_cast<int>(e - fake.edicts.get());
}

static edict_t *World() { return fake.edicts.get(); }

// Slots still marked free are returned too. FakePlayer relies on this to claim its slot.
static edict_t *PEntityOfEntIndex(int index)
{
    if (index < 0 || index >= fake.edict_count)
        return nullptr;
    return &fake.edicts[index];
}

// Null and foreign pointers map to 0, the world's index. The two entity searches build on this: a
// null start makes them begin at entity 1.
static int IndexOfEdict(const edict_t *e)
{
    int index = IndexOf(e);
    return index < 0 ? 0 : index;
}

// Offsets are in bytes, so entity 3 is at 3 * sizeof(edict_t). PEntityOfEntOffset divides by the
// same size to get back.
static int EntOffsetOfPEntity(const edict_t *e)
{
    int index = IndexOf(e);
    // An entity outside the table is never the world.
    return index < 0 ? -1 : index * static_cast<int>(sizeof(edict_t));
}

static edict_t *PEntityOfEntOffset(int offset)
{
    return PEntityOfEntIndex(offset / static_cast<int>(sizeof(edict_t)));
}

static entvars_t *GetVarsOfEnt(edict_t *e) { return e ? &e->v : nullptr; }

// Matches by the address of the entvars_t, not by its contents, so a copy of an entity's variables
// finds nothing. A miss is null here, while the searches by string and sphere answer a miss with
// the world.
static edict_t *FindEntityByVars(entvars_t *pvars)
{
    for (int i = 0; i < fake.edict_count; i++) {
        if (&fake.edicts[i].v == pvars)
            return &fake.edicts[i];
    }
    return nullptr;
}

static const char *SzFromIndex(int offset) { return fake.string_block.data() + offset; }
static int AllocString(const char *text) { return FakeString(text); }

// Returns a pointer so that an unsupported field name (null) stays distinct from a supported field
// holding offset 0. A search on a name not listed here matches no entity, so a new searchable
// field needs a line here.
static const string_t *TextField(const entvars_t &v, const char *field)
{
    if (std::strcmp(field, "classname") == 0) return &v.classname;
    if (std::strcmp(field, "targetname") == 0) return &v.targetname;
    if (std::strcmp(field, "target") == 0) return &v.target;
    if (std::strcmp(field, "netname") == 0) return &v.netname;
    if (std::strcmp(field, "model") == 0) return &v.model;
    if (std::strcmp(field, "message") == 0) return &v.message;
    if (std::strcmp(field, "globalname") == 0) return &v.globalname;
    return nullptr;
}

// The search begins after start, so passing each result back in walks all matches, and the world
// marks the end. With matches at 3 and 7, null gives 3, 3 gives 7, and 7 gives the world. Free
// slots are passed over and the comparison is case-sensitive.
static edict_t *FindEntityByString(edict_t *start, const char *field, const char *value)
{
    for (int i = IndexOfEdict(start) + 1; i < fake.edict_count; i++) {
        const edict_t &e = fake.edicts[i];
        const string_t *text = TextField(e.v, field);
        if (!e.free && text && std::strcmp(SzFromIndex(*text), value) == 0)
            return &fake.edicts[i];
    }
    return World();
}

// Distance from a point to the nearest point of a box, 0 inside it. Each axis adds its gap to the
// nearer face. From (0,0,0) to a box spanning (3,4,-1) to (5,6,1) the gaps are 3, 4 and 0, giving
// 5.
static float BoxDistance(const float *center, const Vector &mins, const Vector &maxs)
{
    float sum = 0.0f;
    const float lo[3] = {mins.x, mins.y, mins.z};
    const float hi[3] = {maxs.x, maxs.y, maxs.z};
    for (int k = 0; k < 3; k++) {
        float d = center[k] < lo[k] ? lo[k] - center[k] : (center[k] > hi[k] ? center[k] - hi[k] : 0.0f);
        sum += d * d;
    }
    return std::sqrt(sum);
}

// Walks like FindEntityByString, but measures to the box in absmin and absmax rather than to the
// origin; a box just touching the sphere counts. Writing v.origin directly leaves that box where
// it was, so entities should be moved through pfnSetOrigin.
static edict_t *FindEntityInSphere(edict_t *start, const float *center, float radius)
{
    for (int i = IndexOfEdict(start) + 1; i < fake.edict_count; i++) {
        const edict_t &e = fake.edicts[i];
        if (!e.free && BoxDistance(center, e.v.absmin, e.v.absmax) <= radius)
            return &fake.edicts[i];
    }
    return World();
}

// Must follow each change of origin, mins or maxs, because absmin and absmax are stored rather
// than computed on demand.
static void UpdateBox(edict_t *e)
{
    e->v.absmin = e->v.origin + e->v.mins;
    e->v.absmax = e->v.origin + e->v.maxs;
}

static void SetSize(edict_t *e, const float *mins, const float *maxs)
{
    // The call is logged with copies of the vectors, so the log keeps the values even if the
    // caller reuses its arrays.
    fake.size_calls.push_back({e, Vector(mins), Vector(maxs)});
    e->v.mins = Vector(mins);
    e->v.maxs = Vector(maxs);
    e->v.size = e->v.maxs - e->v.mins;
    UpdateBox(e);
}

static void SetOrigin(edict_t *e, const float *origin)
{
    fake.origin_calls.push_back({e, Vector(origin)});
    e->v.origin = Vector(origin);
    UpdateBox(e);
}

// Info buffers: "\key\value\key\value" per entity.

static void SetInfoKey(std::string &info, const std::string &key, const std::string &value)
{
    // Rebuilds the text without the old pair and appends the new one, so a changed key moves to
    // the end and cannot appear twice. Setting a to 3 in "\a\1\b\2" gives "\b\2\a\3".
    std::string out;
    size_t pos = 0;
    while (pos < info.size() && info[pos] == '\\') {
        size_t key_end = info.find('\\', pos + 1);
        // A last key with no separator after it has no value. The loop stops there and the
        // fragment is dropped from the rebuilt text.
        if (key_end == std::string::npos)
            break;
        size_t value_end = info.find('\\', key_end + 1);
        if (value_end == std::string::npos)
            value_end = info.size();
        std::string k = info.substr(pos + 1, key_end - pos - 1);
        // The copied piece runs from the pair's leading separator up to the next pair's, so the
        // kept pairs join without adding any.
        if (k != key)
            out += info.substr(pos, value_end - pos);
        pos = value_end;
    }
    info = out + "\\" + key + "\\" + value;
}

static char *GetInfoKeyBuffer(edict_t *e)
{
    int index = IndexOf(e);
    if (index < 0)
        return nullptr;
    // Points into the stored string, so it is good only until that entity's info next changes or
    // the engine is reset. An entity with no keys yields an empty C string.
    return &fake.infos[index][0];
}

static char *InfoKeyValue(char *infobuffer, char *key)
{
    // One buffer serves all lookups: the next call overwrites the previous result, and values
    // longer than 255 characters are cut. A missing key leaves it empty.
    static char value[256];
    value[0] = '\0';
    const std::string info = infobuffer ? infobuffer : "";
    const std::string wanted = std::string("\\") + key + "\\";
    size_t pos = 0;
    while ((pos = info.find(wanted, pos)) != std::string::npos) {
        // Only a match at a key position counts (keys sit at even separators).
        size_t separators = 0;
        // In "\a\b\b\c" a search for b first matches at position 2, after one separator, where b
        // is the value of a. The match at position 4 has two separators before it, so it is the
        // key, and the answer is "c".
        for (size_t i = 0; i < pos; i++)
            separators += info[i] == '\\';
        if (separators % 2 == 0) {
            size_t start = pos + wanted.size();
            size_t end = info.find('\\', start);
            std::string text = info.substr(start, end == std::string::npos ? std::string::npos : end - start);
            std::snprintf(value, sizeof(value), "%s", text.c_str());
            return value;
        }
        // Steps one character rather than past the whole match, because the closing separator of a
        // false match can be the opening one of the real key, as in the example above.
        pos++;
    }
    return value;
}

static void SetClientKeyValue(int client_index, char *, char *key, char *value)
{
    // The index alone selects the text; the buffer argument is ignored. Index 0, the world, and
    // indexes outside the table change nothing.
    if (client_index > 0 && client_index < fake.edict_count)
        SetInfoKey(fake.infos[client_index], key, value);
}

// Server variables.

static float CVarGetFloat(const char *name)
{
    // Uses find rather than operator[], so reading an unknown variable does not create it.
    auto it = fake.cvars.find(name);
    return it == fake.cvars.end() ? 0.0f : it->second.value;
}

static const char *CVarGetString(const char *name)
{
    auto it = fake.cvars.find(name);
    return it == fake.cvars.end() ? "" : it->second.string.c_str();
}

// Both setters go through FakeSetCvar, which stores text and number together, so either getter
// sees the change.
static void CVarSetFloat(const char *name, float value) { FakeSetCvar(name, value); }
static void CVarSetString(const char *name, const char *value) { FakeSetCvar(name, value); }

// Messages.

static std::map<std::string, int> &UserMessages()
{
    static std::map<std::string, int> ids;   // kept for the process, as the library caches ids
    return ids;
}

// Shares its ids with FakeUserMsgId, so a test may ask for an id before or after the code under
// test registers the name. The declared size is ignored.
static int RegUserMsg(const char *name, int) { return FakeUserMsgId(name); }

static void MessageBegin(int dest, int id, const float *origin, edict_t *e)
{
    // Only the presence of an origin is recorded, not its coordinates. The entry starts with ended
    // false, which is what lets AddWrite and MessageEnd accept it.
    fake.messages.push_back({dest, id, origin != nullptr, e, {}, false});
}

static void AddWrite(FakeWriteKind kind, int value, float fvalue, const char *text)
{
    // Writes belong to the last message in the log. ADD_FAILURE records a failure but does not
    // leave the function, so the return is needed to keep back() from running on an empty vector.
    if (fake.messages.empty() || fake.messages.back().ended) {
        ADD_FAILURE() << "message write outside a message";
        return;
    }
    fake.messages.back().writes.push_back({kind, value, fvalue, text ? text : ""});
}

static void MessageEnd()
{
    if (fake.messages.empty() || fake.messages.back().ended) {
        ADD_FAILURE() << "message end without a begin";
        return;
    }
    fake.messages.back().ended = true;
}

// Values are logged as passed, without narrowing to the wire size: WriteByte(300) is recorded as
// 300.
static void WriteByte(int v) { AddWrite(FakeWriteKind::Byte, v, 0.0f, nullptr); }
static void WriteChar(int v) { AddWrite(FakeWriteKind::Char, v, 0.0f, nullptr); }
static void WriteShort(int v) { AddWrite(FakeWriteKind::Short, v, 0.0f, nullptr); }
static void WriteLong(int v) { AddWrite(FakeWriteKind::Long, v, 0.0f, nullptr); }
static void WriteAngle(float v) { AddWrite(FakeWriteKind::Angle, 0, v, nullptr); }
static void WriteCoord(float v) { AddWrite(FakeWriteKind::Coord, 0, v, nullptr); }
static void WriteString(const char *s) { AddWrite(FakeWriteKind::String, 0, 0.0f, s); }
static void WriteEntity(int v) { AddWrite(FakeWriteKind::Entity, v, 0.0f, nullptr); }

// Console output and commands.

static void AlertMessage(ALERT_TYPE level, const char *fmt, ...)
{
    // Longer text is cut to 2047 characters by vsnprintf, so the log holds formatted text but not
    // unlimited lengths.
    char text[2048];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof(text), fmt, args);
    va_end(args);
    fake.alerts.push_back({level, text});
}

static void ServerPrint(const char *text) { fake.server_prints.push_back(text ? text : ""); }
// The command is only recorded; nothing runs it.
static void ServerCommand(char *text) { fake.server_commands.push_back(text ? text : ""); }
static int IsDedicatedServer() { return fake.dedicated ? 1 : 0; }
static float Time() { return fake.globals.time; }

static const char *CmdArgv(int index)
{
    if (index < 0 || index >= static_cast<int>(fake.cmd_args.size()))
        return "";
    return fake.cmd_args[index].c_str();
}

static int CmdArgc() { return static_cast<int>(fake.cmd_args.size()); }

static const char *CmdArgs()
{
    // Static so that the returned pointer outlives the call. The next call rewrites it.
    static std::string line;
    line.clear();
    for (size_t i = 0; i < fake.cmd_args.size(); i++)
        line += (i ? " " : "") + fake.cmd_args[i];
    return line.c_str();
}

// Randomness, traces and contents.

static int32 RandomLong(int32 low, int32 high)
{
    // The requested range is logged even when the answer is scripted. A scripted answer is
    // returned as it stands, without being clamped to low..high.
    fake.random_long_calls.push_back({low, high});
    if (fake.random_longs.empty())
        return low;
    int answer = fake.random_longs.front();
    fake.random_longs.pop_front();
    return answer;
}

static float RandomFloat(float low, float)
{
    if (fake.random_floats.empty())
        return low;
    float answer = fake.random_floats.front();
    fake.random_floats.pop_front();
    return answer;
}

// Where the segment a..b enters the box: false when it misses it or only
// touches it. A start inside the box answers fraction 0 and inside.
static bool SolidEntry(const float *a, const float *b, const FakeSolid &box, double *fraction, int *axis, bool *inside)
{
    const float lo[3] = {box.mins.x, box.mins.y, box.mins.z};
    const float hi[3] = {box.maxs.x, box.maxs.y, box.maxs.z};
    // Clips the segment against each pair of faces, with t = 0 at a and t = 1 at b. enter keeps
    // the latest entry and leave the earliest exit. Going from x = 0 to 100 through a box at x 40
    // to 60, and inside its y and z ranges, gives enter 0.4, leave 0.6 and axis 0.
    double enter = -1.0, leave = 2.0;
    *axis = -1;
    for (int k = 0; k < 3; k++) {
        double d = double(b[k]) - a[k];
        // No movement on this axis, so dividing would fail. The start must lie strictly between
        // the faces; sliding along a face counts as a miss.
        if (d == 0.0) {
            if (a[k] <= lo[k] || a[k] >= hi[k])
                return false;
            continue;
        }
        // Moving in the negative direction reaches the hi face first, so the swap below makes t0
        // the entry and t1 the exit either way.
        double t0 = (lo[k] - double(a[k])) / d, t1 = (hi[k] - double(a[k])) / d;
        if (t0 > t1)
            std::swap(t0, t1);
        if (t0 > enter) {
            enter = t0;
            *axis = k;
        }
        leave = std::min(leave, t1);
    }
    // The three tests reject, in turn, a path that misses or only grazes an edge, a box that is
    // behind or left at the start, and a box reached only at the end or beyond. A start on a face
    // heading inwards has enter 0 and is a hit at fraction 0, not inside.
    if (enter >= leave || leave <= 0.0 || enter >= 1.0)
        return false;
    *inside = enter < 0.0;
    *fraction = *inside ? 0.0 : enter;
    return true;
}

static void SolidTrace(const float *start, const float *end, int flags, edict_t *skip, TraceResult *ptr)
{
    *ptr = TraceResult{};
    ptr->flFraction = 1.0f;
    ptr->pHit = World();
    // Above any fraction SolidEntry can return, so the first box entered is always taken. Later
    // boxes must be strictly nearer, so on a tie the earlier one in the list stays.
    double best = 2.0;
    for (const FakeSolid &box : fake.solids) {
        // Bit 0 of flags means ignore monsters. The check that skip is not null matters: without
        // it, a trace with no skip entity would pass through every box whose entity is null.
        if ((box.monster && (flags & 1)) || (skip && box.entity == skip))
            continue;
        double fraction;
        int axis;
        bool inside;
        if (!SolidEntry(start, end, box, &fraction, &axis, &inside) || fraction >= best)
            continue;
        best = fraction;
        ptr->flFraction = static_cast<float>(fraction);
        ptr->fStartSolid = inside ? 1 : 0;
        ptr->pHit = box.entity ? box.entity : World();
        // Cleared for each new best box, since a farther box taken earlier may have set another
        // axis. The normal then faces against the motion: moving towards +x gives -1 on x. A start
        // inside keeps the zero normal.
        ptr->vecPlaneNormal = Vector();
        if (!inside && axis >= 0)
            ptr->vecPlaneNormal[axis] = end[axis] > start[axis] ? -1.0f : 1.0f;
    }
    for (int k = 0; k < 3; k++)
        ptr->vecEndPos[k] = static_cast<float>(start[k] + (double(end[k]) - start[k]) * ptr->flFraction);
}

static void TraceLine(const float *start, const float *end, int flags, edict_t *skip, TraceResult *ptr)
{
    // Logged before the answer is chosen, so both the solids and the scripted result leave a
    // record.
    fake.traces.push_back({Vector(start), Vector(end), flags, skip});
    if (!fake.solids.empty()) {
        SolidTrace(start, end, flags, skip, ptr);
        return;
    }
    *ptr = fake.trace_result;
    // A scripted clear trace ends at this call's end point. For a scripted hit, the test's own
    // vecEndPos is passed on unchanged.
    if (ptr->flFraction >= 1.0f)
        ptr->vecEndPos = Vector(end);
}

static int PointContents(const float *p)
{
    // Faces belong to the box here, unlike in SolidEntry. Where boxes overlap, their order in the
    // list decides.
    for (const FakeContentsBox &box : fake.contents) {
        if (p[0] >= box.mins.x && p[0] <= box.maxs.x && p[1] >= box.mins.y && p[1] <= box.maxs.y &&
            p[2] >= box.mins.z && p[2] <= box.maxs.z)
            return box.contents;
    }
    return CONTENTS_EMPTY;
}

// Angles and axes, computed in double precision like the engine's own maths.

static void AngleVectors(const float *angles, float *forward, float *right, float *up)
{
    // Angles are pitch, yaw and roll in degrees, and positive pitch points forward downwards. For
    // (0, 90, 0) forward is (0,1,0), right (1,0,0) and up (0,0,1), apart from rounding.
    double sp = std::sin(angles[0] * DEG_TO_RAD), cp = std::cos(angles[0] * DEG_TO_RAD);
    double sy = std::sin(angles[1] * DEG_TO_RAD), cy = std::cos(angles[1] * DEG_TO_RAD);
    double sr = std::sin(angles[2] * DEG_TO_RAD), cr = std::cos(angles[2] * DEG_TO_RAD);
    const double f[3] = {cp * cy, cp * sy, -sp};
    const double r[3] = {-sr * sp * cy + cr * sy, -sr * sp * sy - cr * cy, -sr * cp};
    const double u[3] = {cr * sp * cy + sr * sy, cr * sp * sy - sr * cy, cr * cp};
    for (int k = 0; k < 3; k++) {
        // Each output may be null when the caller does not want it.
        if (forward) forward[k] = static_cast<float>(f[k]);
        if (right) right[k] = static_cast<float>(r[k]);
        if (up) up[k] = static_cast<float>(u[k]);
    }
}

// The result lives in the shared globals, so each call overwrites the previous axes.
static void MakeVectors(const float *angles)
{
    AngleVectors(angles, fake.globals.v_forward, fake.globals.v_right, fake.globals.v_up);
}

// atan2 in degrees lies within -180..180, so adding 360 once is enough: -90 becomes 270.
static double To360(double degrees) { return degrees < 0.0 ? degrees + 360.0 : degrees; }

static void VecToAngles(const float *v, float *out)
{
    double yaw = 0.0, pitch;
    // A vertical vector has no heading, so yaw stays 0. The zero vector also lands here and gets
    // pitch 270.
    if (v[0] == 0.0f && v[1] == 0.0f) {
        pitch = v[2] > 0.0f ? 90.0 : 270.0;
    } else {
        yaw = To360(std::atan2(v[1], v[0]) / DEG_TO_RAD);
        // Pitch grows upwards here: (1,0,1) gives 45. AngleVectors uses the opposite sign, so its
        // pitch must be negated to recover the same direction.
        pitch = To360(std::atan2(v[2], std::sqrt(double(v[0]) * v[0] + double(v[1]) * v[1])) / DEG_TO_RAD);
    }
    out[0] = static_cast<float>(pitch);
    out[1] = static_cast<float>(yaw);
    out[2] = 0.0f;
}

static float VecToYaw(const float *v)
{
    float angles[3];
    VecToAngles(v, angles);
    return angles[1];
}

// The game module's stand-in entries.

static FakeModuleCall ModuleCall(const char *entry, const edict_t *e)
{
    // Zeroed first, so cmd and random_seed are zero for the entries that do not set them.
    FakeModuleCall call{};
    call.entry = entry;
    call.entity = e;
    call.fake_cmd = is_fake_client_cmd;
    call.fake_argc = fake_cmd_argc;
    // The fields are copied at call time, because the buffer can change once the call returns.
    // strnlen stops at FAKE_CMD_FIELD bytes if a field has no terminator.
    if (fake_cmd_buffer) {
        const int offsets[4] = {FAKE_CMD_LINE, FAKE_CMD_WORD, FAKE_CMD_ARG1, FAKE_CMD_ARG2};
        for (int k = 0; k < 4; k++)
            call.fields[k] = std::string(fake_cmd_buffer + offsets[k], strnlen(fake_cmd_buffer + offsets[k], FAKE_CMD_FIELD));
    }
    return call;
}

static void ModuleClientCommand(edict_t *e) { fake.module_calls.push_back(ModuleCall("pfnClientCommand", e)); }

static void ModuleCmdStart(const edict_t *e, const usercmd_t *cmd, unsigned int seed)
{
    FakeModuleCall call = ModuleCall("pfnCmdStart", e);
    // Copied by value, so the record does not depend on the caller's usercmd_t living on.
    call.cmd = *cmd;
    call.random_seed = seed;
    fake.module_calls.push_back(call);
}

static void ModuleCmdEnd(const edict_t *e) { fake.module_calls.push_back(ModuleCall("pfnCmdEnd", e)); }

static void InstallEngine()
{
    enginefuncs_t &t = engine_funcs;
    // Clearing the table leaves every entry not assigned below null. Code under test that calls
    // another engine function needs a stub added here first.
    t = enginefuncs_t{};
    t.pfnVecToYaw = VecToYaw;
    t.pfnVecToAngles = VecToAngles;
    t.pfnFindEntityByString = FindEntityByString;
    t.pfnFindEntityInSphere = FindEntityInSphere;
    t.pfnMakeVectors = MakeVectors;
    t.pfnAngleVectors = AngleVectors;
    t.pfnSetSize = SetSize;
    t.pfnSetOrigin = SetOrigin;
    t.pfnTraceLine = TraceLine;
    t.pfnServerCommand = ServerCommand;
    t.pfnPointContents = PointContents;
    t.pfnMessageBegin = MessageBegin;
    t.pfnMessageEnd = MessageEnd;
    t.pfnWriteByte = WriteByte;
    t.pfnWriteChar = WriteChar;
    t.pfnWriteShort = WriteShort;
    t.pfnWriteLong = WriteLong;
    t.pfnWriteAngle = WriteAngle;
    t.pfnWriteCoord = WriteCoord;
    t.pfnWriteString = WriteString;
    t.pfnWriteEntity = WriteEntity;
    t.pfnCVarGetFloat = CVarGetFloat;
    t.pfnCVarGetString = CVarGetString;
    t.pfnCVarSetFloat = CVarSetFloat;
    t.pfnCVarSetString = CVarSetString;
    t.pfnAlertMessage = AlertMessage;
    t.pfnSzFromIndex = SzFromIndex;
    t.pfnAllocString = AllocString;
    t.pfnGetVarsOfEnt = GetVarsOfEnt;
    t.pfnPEntityOfEntOffset = PEntityOfEntOffset;
    t.pfnEntOffsetOfPEntity = EntOffsetOfPEntity;
    t.pfnIndexOfEdict = IndexOfEdict;
    t.pfnPEntityOfEntIndex = PEntityOfEntIndex;
    t.pfnFindEntityByVars = FindEntityByVars;
    t.pfnRegUserMsg = RegUserMsg;
    t.pfnServerPrint = ServerPrint;
    t.pfnCmd_Args = CmdArgs;
    t.pfnCmd_Argv = CmdArgv;
    t.pfnCmd_Argc = CmdArgc;
    t.pfnRandomLong = RandomLong;
    t.pfnRandomFloat = RandomFloat;
    t.pfnTime = Time;
    t.pfnGetInfoKeyBuffer = GetInfoKeyBuffer;
    t.pfnInfoKeyValue = InfoKeyValue;
    t.pfnSetClientKeyValue = SetClientKeyValue;
    t.pfnIsDedicatedServer = IsDedicatedServer;
}

static void InstallModule()
{
    // Only the three recording entries are filled; the others stay null.
    module_funcs = DLL_FUNCTIONS{};
    module_funcs.pfnClientCommand = ModuleClientCommand;
    module_funcs.pfnCmdStart = ModuleCmdStart;
    module_funcs.pfnCmdEnd = ModuleCmdEnd;
}

void FakeEngineReset(int max_clients, int entity_count)
{
    // Frees the old entity table and strings, so edict_t pointers, string offsets and text
    // pointers from before a reset must not be used afterwards. The empty parentheses also zero
    // plain members such as dedicated.
    fake = FakeEngine();
    fake.string_block.assign(STRING_BLOCK_SIZE, '\0');
    fake.string_used = 1;   // offset 0 is the empty text

    fake.edict_count = entity_count;
    fake.edicts.reset(new edict_t[entity_count]());
    fake.infos.assign(entity_count, std::string());
    for (int i = 0; i < entity_count; i++) {
        // Only the world starts in use. FakePlayer and FakeSpawnEntity clear the mark on the slots
        // they take.
        fake.edicts[i].free = i == 0 ? 0 : 1;
        fake.edicts[i].v.pContainingEntity = &fake.edicts[i];
    }

    fake.globals = globalvars_t{};
    fake.globals.time = 1.0f;
    fake.globals.deathmatch = 1.0f;
    fake.globals.maxClients = max_clients;
    fake.globals.maxEntities = entity_count;
    fake.globals.pStringBase = fake.string_block.data();
    // Needs both the string block and the entity table, so it comes after they are set up.
    fake.edicts[0].v.classname = FakeString("worldspawn");

    fake.trace_result = TraceResult{};
    fake.trace_result.flFraction = 1.0f;
    fake.trace_result.pHit = World();

    // The defaults go in after fake was replaced, since that emptied the variable map.
    FakeSetCvar("sv_maxspeed", 320.0f);
    FakeSetCvar("mp_footsteps", 1.0f);
    FakeSetCvar("mp_teamplay", 0.0f);
    FakeSetCvar("mp_teamlist", "");

    InstallEngine();
    InstallModule();
    gpGlobals = &fake.globals;
    mod_id = MOD_VALVE;
    std::memset(fake_cmd_block, 0, sizeof(fake_cmd_block));
    fake_cmd_buffer = fake_cmd_block;
    is_fake_client_cmd = false;
    fake_cmd_argc = 0;
}

string_t FakeString(const char *text)
{
    // Counts the terminator. Texts are packed one after another without sharing: "worldspawn"
    // takes 11 bytes at offset 1, so the next text starts at 12. The same text stored twice gets
    // two offsets, so compare contents, not offsets.
    size_t length = std::strlen(text) + 1;
    if (fake.string_used + length > fake.string_block.size()) {
        ADD_FAILURE() << "fake string block full";
        return 0;
    }
    size_t offset = fake.string_used;
    std::memcpy(&fake.string_block[offset], text, length);
    fake.string_used += length;
    return static_cast<string_t>(offset);
}

edict_t *FakeEntity(int index) { return PEntityOfEntIndex(index); }

edict_t *FakePlayer(int index, const char *netname)
{
    // The index must lie inside the table. Origin and bounding box are left as they were, so a
    // test that needs the player at a place sets it through pfnSetOrigin.
    edict_t *e = FakeEntity(index);
    e->free = 0;
    e->v.classname = FakeString("player");
    e->v.netname = FakeString(netname);
    e->v.flags = FL_CLIENT;
    e->v.health = 100.0f;
    e->v.deadflag = DEAD_NO;
    e->v.takedamage = DAMAGE_AIM;
    e->v.view_ofs = Vector(0.0f, 0.0f, 28.0f);
    return e;
}

edict_t *FakeSpawnEntity(const char *classname, const Vector &origin)
{
    // Takes the lowest free slot past the player slots. With the defaults that is 33 to 127, room
    // for 95 entities. A slot marked free again can be reused, and only its class name, origin and
    // absolute box are rewritten.
    for (int i = fake.globals.maxClients + 1; i < fake.edict_count; i++) {
        edict_t *e = &fake.edicts[i];
        if (!e->free)
            continue;
        e->free = 0;
        e->v.classname = FakeString(classname);
        e->v.origin = origin;
        UpdateBox(e);
        return e;
    }
    ADD_FAILURE() << "fake entity table full";
    return nullptr;
}

void FakeSetInfo(edict_t *e, const char *key, const char *value)
{
    // Unlike SetClientKeyValue this also accepts the world. An entity outside the table is
    // ignored.
    int index = IndexOf(e);
    if (index >= 0)
        SetInfoKey(fake.infos[index], key, value);
}

void FakeSetCvar(const char *name, const char *value)
{
    // atof reads a leading number and gives 0 for text without one.
    fake.cvars[name] = {value, static_cast<float>(std::atof(value))};
}

void FakeSetCvar(const char *name, float value)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%g", value);
    // The number keeps its full float value, while %g writes six significant digits: 0.1234567 is
    // stored with the text "0.123457".
    fake.cvars[name] = {text, value};
}

int FakeUserMsgId(const char *name)
{
    std::map<std::string, int> &ids = UserMessages();
    auto it = ids.find(name);
    if (it != ids.end())
        return it->second;
    // Ids count up from 64 in order of first request, and names are never removed, so the map's
    // size always gives an unused id. The number a name gets depends on which tests ran before, so
    // look it up by name.
    int id = 64 + static_cast<int>(ids.size());
    ids[name] = id;
    return id;
}

std::vector<FakeMessage> FakeMessagesWithId(int id)
{
    // Returns copies, so later messages do not disturb the result. Messages that were begun but
    // not ended are included.
    std::vector<FakeMessage> out;
    for (const FakeMessage &m : fake.messages) {
        if (m.id == id)
            out.push_back(m);
    }
    return out;
}
