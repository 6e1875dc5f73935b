// Logos: the decal names read from the game's decal file and the logo file,
// one logo per bot, and the spraying after a kill: turning towards a wall or
// the floor, then the decal and the spray sound.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "bot/bot.h"
#include "util/platform.h"
#include "util/util.h"

char bot_logos[MAX_BOT_LOGOS][BOT_LOGO_NAME_SIZE];
int bot_logo_count = 0;

constexpr int GAME_DIR_SIZE = 256;
constexpr int PATH_SIZE = 512;
// The logo file is read in pieces of up to 79 characters.
constexpr int PIECE_SIZE = 80;

// The decal file (WAD3): a 12-byte header (identification, lump count,
// directory offset), then a directory of 32-byte entries whose last 16
// bytes are the lump's name, not always terminated.
constexpr int WAD_HEADER_SIZE = 12;
constexpr int WAD_ENTRY_SIZE = 32;
constexpr int WAD_NAME_OFFSET = 16;
constexpr int WAD_NAME_SIZE = 16;

// Spraying distances: walls looked for, and how near the surface must be.
constexpr float WALL_SEARCH_DISTANCE = 100.0f;
constexpr float SPRAY_DISTANCE = 80.0f;
constexpr float FLOOR_PITCH = 85.0f;
// Decal indices the temporary-entity message can carry: one byte, with the
// high variant adding 256.
constexpr int DECAL_HIGH_BASE = 256;
constexpr int DECAL_INDEX_LIMIT = 512;

static void AddLogo(const char *name, size_t length)
{
    if (bot_logo_count >= MAX_BOT_LOGOS)
        return;
    char *logo = bot_logos[bot_logo_count++];
    if (length > static_cast<size_t>(BOT_LOGO_NAME_SIZE - 1))
        length = BOT_LOGO_NAME_SIZE - 1;
    std::memcpy(logo, name, length);
    logo[length] = '\0';
}

// The decal file.

static int32_t LittleLong(const unsigned char *bytes)
{
    uint32_t value = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                     static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    return static_cast<int32_t>(value);
}

static bool IsLogoLump(const char *name, size_t length)
{
    return (length >= 3 && std::strncmp(name, "{__", 3) == 0) || (length >= 2 && std::strncmp(name, "__", 2) == 0);
}

static long FileSize(std::FILE *file)
{
    if (std::fseek(file, 0, SEEK_END) != 0)
        return -1;
    return std::ftell(file);
}

// Reads the directory of an open decal file; false when the header or the
// directory is damaged or cut short.
static bool ReadDecalDirectory(std::FILE *file)
{
    long size = FileSize(file);
    unsigned char header[WAD_HEADER_SIZE];
    if (size < WAD_HEADER_SIZE || std::fseek(file, 0, SEEK_SET) != 0 ||
        std::fread(header, 1, sizeof(header), file) != sizeof(header))
        return false;
    int32_t lump_count = LittleLong(header + 4);
    int32_t directory = LittleLong(header + 8);
    if (directory <= 0 || lump_count < 0 || directory > size)
        return false;
    // Entries the file holds after the directory's start; a count beyond
    // them leaves the directory cut short.
    long room = (size - directory) / WAD_ENTRY_SIZE;
    bool whole = lump_count <= room;
    long entries = whole ? lump_count : room;
    if (std::fseek(file, directory, SEEK_SET) != 0)
        return false;
    for (long i = 0; i < entries; i++) {
        if (bot_logo_count >= MAX_BOT_LOGOS)
            return true;
        unsigned char entry[WAD_ENTRY_SIZE];
        if (std::fread(entry, 1, sizeof(entry), file) != sizeof(entry))
            return false;
        const char *name = reinterpret_cast<const char *>(entry + WAD_NAME_OFFSET);
        size_t length = strnlen(name, WAD_NAME_SIZE);
        if (IsLogoLump(name, length))
            AddLogo(name, length);
    }
    return whole;
}

bool BotReadDecalWad(const char *path)
{
    std::FILE *file = path ? std::fopen(path, "rb") : nullptr;
    if (!file)
        return false;
    bool read = ReadDecalDirectory(file);
    std::fclose(file);
    return read;
}

// The logo file.

bool BotReadLogoFile(const char *path)
{
    std::FILE *file = path ? std::fopen(path, "r") : nullptr;
    if (!file)
        return false;
    char piece[PIECE_SIZE];
    while (bot_logo_count < MAX_BOT_LOGOS && UTIL_ReadFilePiece(file, piece, sizeof(piece))) {
        if (piece[0] != '\0')
            AddLogo(piece, std::strlen(piece));
    }
    std::fclose(file);
    return true;
}

static void NativePath(char *path)
{
    for (char *c = path; *c; c++) {
        if (*c == '/')
            *c = PLAT_PATH_SEPARATOR;
    }
}

// The running game's decal file, else the standard game's; false when
// neither is there.
static bool DecalFilePath(char *path, size_t size)
{
    char game_dir[GAME_DIR_SIZE] = "";
    if (engine_funcs.pfnGetGameDir)
        engine_funcs.pfnGetGameDir(game_dir);
    game_dir[GAME_DIR_SIZE - 1] = '\0';
    if (UTIL_FormatString(path, size, "%s/decals.wad", game_dir)) {
        NativePath(path);
        if (PLAT_FileExists(path))
            return true;
    }
    UTIL_CopyString(path, size, "valve/decals.wad");
    NativePath(path);
    return PLAT_FileExists(path);
}

void BotLoadLogos()
{
    bot_logo_count = 0;
    char path[PATH_SIZE];
    if (!DecalFilePath(path, sizeof(path)) || !BotReadDecalWad(path))
        return;
    if (UTIL_BuildFileName(path, sizeof(path), "ZORV_bot_logo.cfg", nullptr))
        BotReadLogoFile(path);
}

// Choosing a logo.

static bool LogoTaken(const char *logo)
{
    for (const BotRecord &bot : bots) {
        if (bot.is_used && std::strncmp(bot.logo_name, logo, BOT_LOGO_NAME_SIZE) == 0)
            return true;
    }
    return false;
}

void BotPickLogo(BotRecord *pBot)
{
    if (!pBot)
        return;
    pBot->logo_name[0] = '\0';
    int count = bot_logo_count;
    if (count < 1)
        return;
    int index = engine_funcs.pfnRandomLong(0, count - 1);
    if (index < 0 || index >= count)
        index = 0;
    for (int step = 0; step < MAX_BOT_LOGOS && LogoTaken(bot_logos[index]); step++)
        index = (index + 1) % count;
    UTIL_CopyString(pBot->logo_name, bot_logos[index]);
}

// Spraying.

// An ideal angle brought back into -180..180.
static float HalfTurn(float angle)
{
    if (angle > 180.0f)
        angle -= 360.0f;
    else if (angle < -180.0f)
        angle += 360.0f;
    return angle;
}

static float RandomTilt()
{
    return engine_funcs.pfnRandomFloat(0.0f, 30.0f) - 15.0f;
}

// True when something (players too) lies within the distance from the eyes
// along the direction.
static bool SurfaceAlong(edict_t *pEdict, const Vector &direction, float distance)
{
    Vector eyes = UTIL_EyePosition(pEdict);
    TraceResult tr;
    UTIL_Trace(eyes, eyes + direction * distance, false, pEdict, &tr);
    return tr.flFraction < 1.0f;
}

// Turns the bot towards a wall within reach (ahead, right, left, behind)
// with a little tilt, or, in the open, to look at the floor.
static void FaceSurface(edict_t *pEdict)
{
    entvars_t &v = pEdict->v;
    UTIL_MakeAxes(Vector(0.0f, v.v_angle.y, v.v_angle.z));
    Vector forward = gpGlobals->v_forward;
    Vector right = gpGlobals->v_right;
    if (SurfaceAlong(pEdict, forward, WALL_SEARCH_DISTANCE)) {
        v.idealpitch = RandomTilt();
        return;
    }
    const Vector sides[] = {right, -right, -forward};
    for (const Vector &side : sides) {
        if (SurfaceAlong(pEdict, side, WALL_SEARCH_DISTANCE)) {
            v.ideal_yaw = HalfTurn(UTIL_AnglesOf(side).y);
            v.idealpitch = RandomTilt();
            return;
        }
    }
    UTIL_MakeAxes(Vector(FLOOR_PITCH, v.v_angle.y, v.v_angle.z));
    if (SurfaceAlong(pEdict, gpGlobals->v_forward, SPRAY_DISTANCE))
        v.idealpitch = HalfTurn(FLOOR_PITCH);
}

void BotSprayAim(BotRecord *pBot)
{
    edict_t *pEdict = pBot ? pBot->edict : nullptr;
    if (!pEdict)
        return;
    FaceSurface(pEdict);
    pBot->dont_avoid_wall_time = gpGlobals->time + 5.0f;
    UTIL_MakeAxes(pEdict->v.v_angle);
    if (!SurfaceAlong(pEdict, gpGlobals->v_forward, SPRAY_DISTANCE))
        return;
    BotSprayLogo(pEdict, pBot->logo_name);
    pBot->spray_logo = 0;
    pEdict->v.idealpitch = 0.0f;
}

static void SendWorldDecal(const Vector &at, int decal_index)
{
    bool high = decal_index >= DECAL_HIGH_BASE;
    engine_funcs.pfnMessageBegin(MSG_BROADCAST, SVC_TEMPENTITY, nullptr, nullptr);
    engine_funcs.pfnWriteByte(high ? TE_WORLDDECALHIGH : TE_WORLDDECAL);
    engine_funcs.pfnWriteCoord(at.x);
    engine_funcs.pfnWriteCoord(at.y);
    engine_funcs.pfnWriteCoord(at.z);
    engine_funcs.pfnWriteByte(high ? decal_index - DECAL_HIGH_BASE : decal_index);
    engine_funcs.pfnMessageEnd();
}

void BotSprayLogo(edict_t *pEntity, const char *logo_name)
{
    if (!pEntity)
        return;
    UTIL_MakeAxes(pEntity->v.v_angle);
    Vector eyes = UTIL_EyePosition(pEntity);
    TraceResult tr;
    UTIL_Trace(eyes, eyes + gpGlobals->v_forward * SPRAY_DISTANCE, true, pEntity, &tr);
    int decal_index = engine_funcs.pfnDecalIndex(logo_name ? logo_name : "");
    if (decal_index < 0 || decal_index >= DECAL_INDEX_LIMIT)
        return;
    if (!tr.pHit || tr.flFraction >= 1.0f || tr.pHit->v.solid != SOLID_BSP)
        return;
    SendWorldDecal(tr.vecEndPos, decal_index);
    engine_funcs.pfnEmitSound(pEntity, CHAN_VOICE, "player/sprayer.wav", 1.0f, ATTN_NORM, 0, PITCH_NORM);
}
