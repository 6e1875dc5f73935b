// The stand-in engine's remaining entries with an answer that matters: the
// clock (the server's own, never the wall clock), the server mode, files
// of the game folder, CRC32, and fixed answers for lighting, models,
// visibility, voice and the network deltas the simulation does not have.
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/sim_internal.h"

constexpr int SIM_ENTITY_LIGHT = 128;

// Buffers handed out by pfnLoadFileForMe, until pfnFreeFile.
static std::vector<void *> sim_loaded_files;
static unsigned char sim_visibility_set[1024];

// Seconds since the server started, as a deterministic clock.
static float SimTime()
{
    return static_cast<float>(sim_server.elapsed);
}

static int SimIsDedicatedServer()
{
    return sim_server.dedicated ? 1 : 0;
}

// A path inside the game folder, or "" when the name leaves it.
static std::string SimGamePath(const char *name)
{
    if (!name || !*name || name[0] == '/' || std::strstr(name, ".."))
        return std::string();
    return std::string(sim_engine.game_dir) + "/" + name;
}

static byte *SimLoadFileForMe(char *name, int *length)
{
    if (length)
        *length = 0;
    std::string bytes;
    std::string path = SimGamePath(name);
    if (path.empty() || !SimReadFile(path, &bytes))
        return nullptr;
    byte *buffer = static_cast<byte *>(std::malloc(bytes.size() + 1));
    if (!buffer)
        return nullptr;
    std::memcpy(buffer, bytes.data(), bytes.size());
    buffer[bytes.size()] = 0;
    sim_loaded_files.push_back(buffer);
    if (length)
        *length = static_cast<int>(bytes.size());
    return buffer;
}

static void SimFreeFile(void *buffer)
{
    auto found = std::find(sim_loaded_files.begin(), sim_loaded_files.end(), buffer);
    if (found == sim_loaded_files.end()) {
        if (buffer)
            SimEngineError("pfnFreeFile of a buffer pfnLoadFileForMe did not hand out");
        return;
    }
    std::free(buffer);
    sim_loaded_files.erase(found);
}

// 1 with compare set to -1, 0 or 1 when both files exist, else 0.
static int SimCompareFileTime(char *first, char *second, int *compare)
{
    if (compare)
        *compare = 0;
    struct stat a, b;
    std::string pa = SimGamePath(first), pb = SimGamePath(second);
    if (pa.empty() || pb.empty() || stat(pa.c_str(), &a) != 0 || stat(pb.c_str(), &b) != 0)
        return 0;
    if (compare)
        *compare = a.st_mtime < b.st_mtime ? -1 : (a.st_mtime > b.st_mtime ? 1 : 0);
    return 1;
}

static void SimCRC32Init(CRC32_t *crc)
{
    if (crc)
        *crc = 0xFFFFFFFFu;
}

static void SimCRC32ProcessByte(CRC32_t *crc, unsigned char c)
{
    if (!crc)
        return;
    uint32_t value = *crc ^ c;
    for (int bit = 0; bit < 8; bit++)
        value = (value >> 1) ^ (0xEDB88320u & (0u - (value & 1u)));
    *crc = value;
}

static void SimCRC32ProcessBuffer(CRC32_t *crc, void *data, int length)
{
    const unsigned char *bytes = static_cast<const unsigned char *>(data);
    for (int i = 0; bytes && i < length; i++)
        SimCRC32ProcessByte(crc, bytes[i]);
}

static CRC32_t SimCRC32Final(CRC32_t crc)
{
    return ~crc;
}

static int SimGetEntityIllum(edict_t *entity)
{
    return SimEntityIndex(entity) >= 0 ? SIM_ENTITY_LIGHT : 0;
}

// No studio models: animation data is absent.
static void *SimGetModelPtr(edict_t *)
{
    return nullptr;
}

static void SimAttachmentAtOrigin(const edict_t *entity, float *origin, float *angles)
{
    Vector at = SimEntityIndex(entity) >= 0 ? entity->v.origin : Vector();
    if (origin) {
        origin[0] = at.x;
        origin[1] = at.y;
        origin[2] = at.z;
    }
    if (angles)
        angles[0] = angles[1] = angles[2] = 0.0f;
}

static void SimGetAttachment(const edict_t *entity, int, float *origin, float *angles)
{
    SimAttachmentAtOrigin(entity, origin, angles);
}

static void SimGetBonePosition(const edict_t *entity, int, float *origin, float *angles)
{
    SimAttachmentAtOrigin(entity, origin, angles);
}

// Everything is potentially visible.
static unsigned char *SimSetFatVisibility(float *)
{
    std::memset(sim_visibility_set, 0xFF, sizeof(sim_visibility_set));
    return sim_visibility_set;
}

static int SimCheckVisibility(const edict_t *, unsigned char *)
{
    return 1;
}

static int SimDeltaFindField(delta_s *, const char *)
{
    return -1;
}

static int SimCreateInstancedBaseline(int, entity_state_s *)
{
    return 0;
}

static qboolean SimVoiceGetClientListening(int, int)
{
    return 1;
}

static qboolean SimVoiceSetClientListening(int, int, qboolean)
{
    return 1;
}

// The server was started without command-line parameters: none is found.
static int SimCheckParm(char *, char **ppnext)
{
    if (ppnext)
        *ppnext = nullptr;
    return 0;
}

void SimMiscInstall(enginefuncs_t *impl)
{
    impl->pfnTime = SimTime;
    impl->pfnIsDedicatedServer = SimIsDedicatedServer;
    impl->pfnLoadFileForMe = SimLoadFileForMe;
    impl->pfnFreeFile = SimFreeFile;
    impl->pfnCompareFileTime = SimCompareFileTime;
    impl->pfnCRC32_Init = SimCRC32Init;
    impl->pfnCRC32_ProcessByte = SimCRC32ProcessByte;
    impl->pfnCRC32_ProcessBuffer = SimCRC32ProcessBuffer;
    impl->pfnCRC32_Final = SimCRC32Final;
    impl->pfnGetEntityIllum = SimGetEntityIllum;
    impl->pfnGetModelPtr = SimGetModelPtr;
    impl->pfnGetAttachment = SimGetAttachment;
    impl->pfnGetBonePosition = SimGetBonePosition;
    impl->pfnSetFatPVS = SimSetFatVisibility;
    impl->pfnSetFatPAS = SimSetFatVisibility;
    impl->pfnCheckVisibility = SimCheckVisibility;
    impl->pfnDeltaFindField = SimDeltaFindField;
    impl->pfnCreateInstancedBaseline = SimCreateInstancedBaseline;
    impl->pfnVoice_GetClientListening = SimVoiceGetClientListening;
    impl->pfnVoice_SetClientListening = SimVoiceSetClientListening;
    impl->pfnCheckParm = SimCheckParm;
}
