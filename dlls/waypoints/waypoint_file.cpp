// The map's waypoint file: a 52-byte header, the 16-byte records of every
// slot, then per slot its path count and targets, all little-endian. The
// reader builds the new graph aside and checks every count, size and index
// against the bytes present before the store is replaced; a file it refuses
// leaves the store as it was.
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "server/server.h"
#include "util/platform.h"
#include "util/util.h"
#include "waypoints/waypoints_internal.h"

// Reads and writes waypoint files through two mirrored paths that share one layout and one record
// buffer. A read passes header, records and path lists through checks in file order, builds the
// graph in the scratch arrays and moves it into the store in a single step; each refusal goes
// through one helper that also empties the scratch lists. A save serialises the live store into a
// temporary file and renames it into place. Loading by the current map's name adds the fallback to
// the older file name and the rebuilding of the route matrices. The scratch arrays and the record
// buffer are static, so two reads or saves must not overlap.
constexpr int WAYPOINT_RECORD_SIZE = 16;
constexpr size_t WAYPOINT_PATH_SIZE = 256;
constexpr size_t WAYPOINT_REASON_SIZE = 512;

// The graph being read, kept aside until the whole file has been checked.
static waypoint_t scratch_waypoints[MAX_WAYPOINTS];
// These heads are all null between reads: a refusal frees the lists and a success hands them to
// the store. ReadPaths relies on this, because it appends to whatever list it finds.
static path_node_t *scratch_paths[MAX_WAYPOINTS];
static unsigned char record_bytes[MAX_WAYPOINTS * WAYPOINT_RECORD_SIZE];

// Each byte is widened to unsigned before its shift, since a top byte of 0x80 or more shifted by
// 24 as a plain int would overflow it. The result does not depend on the machine's byte order:
// bytes 04 00 00 00 give 4.
static uint32_t ReadU32(const unsigned char *p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// Goes through uint16_t so that the sign comes out of the top bit: bytes FF FF give 65535 and then
// -1, which lets ReadPaths notice negative counts and targets.
static int16_t ReadI16(const unsigned char *p)
{
    return static_cast<int16_t>(static_cast<uint16_t>(p[0] | p[1] << 8));
}

// Copies the bit pattern instead of casting the pointer, which would break the aliasing rules. Any
// pattern gets through, NaN and infinity included, so the caller has to check the value.
static float ReadFloat(const unsigned char *p)
{
    uint32_t bits = ReadU32(p);
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// Lowest byte first, the inverse of ReadU32: 0x12345678 is stored as 78 56 34 12.
static void WriteU32(unsigned char *p, uint32_t value)
{
    for (int k = 0; k < 4; k++)
        p[k] = static_cast<unsigned char>(value >> (8 * k));
}

static void WriteI16(unsigned char *p, int16_t value)
{
    uint16_t bits = static_cast<uint16_t>(value);
    p[0] = static_cast<unsigned char>(bits);
    p[1] = static_cast<unsigned char>(bits >> 8);
}

static void WriteFloat(unsigned char *p, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    WriteU32(p, bits);
}

// Gives an empty name while the engine's globals are not set, so callers never have to test for
// null.
static const char *CurrentMapName()
{
    return gpGlobals ? UTIL_StringOf(gpGlobals->mapname) : "";
}

// Joins the map name and the ending and places the result under "maps". When the name does not
// fit, path becomes an empty string, which WaypointFileWrite refuses; path must therefore have
// room for at least one byte.
bool WaypointFilePath(char *path, size_t size, const char *ending)
{
    char name[WAYPOINT_PATH_SIZE];
    if (!UTIL_CopyString(name, CurrentMapName()) || !UTIL_AppendString(name, sizeof(name), ending)) {
        path[0] = '\0';
        return false;
    }
    return UTIL_BuildFileName(path, size, "maps", name);
}

// Tells the player (when given) and the caller (when asked) why a file was
// refused, and gives up what had been read aside.
static bool Refuse(edict_t *pEntity, char *reason, size_t reason_size, const char *fmt, ...)
    __attribute__((format(printf, 4, 5)));

static bool Refuse(edict_t *pEntity, char *reason, size_t reason_size, const char *fmt, ...)
{
    char text[WAYPOINT_REASON_SIZE];
    va_list args;
    va_start(args, fmt);
    // Bounded by the buffer, so a message with a very long path is cut at 511 characters and still
    // ends in a zero.
    std::vsnprintf(text, sizeof(text), fmt, args);
    va_end(args);
    if (pEntity)
        UTIL_SendTextMsg(pEntity, HUD_PRINTNOTIFY, text);
    if (reason && reason_size > 0)
        UTIL_CopyString(reason, reason_size, text);
    // Runs on every refusal, even one before any path was read, where the heads are null and
    // nothing is freed. WaypointListFree also nulls each head, which leaves the scratch lists
    // ready for the next read.
    for (path_node_t *&head : scratch_paths)
        WaypointListFree(&head);
    // Always false, so that a check can report, clean up and leave with one return statement.
    return false;
}

// Checks the header; the waypoint count on success.
static bool ReadHeader(FILE *file, const char *path, const char *mapname, edict_t *pEntity, char *reason,
                       size_t reason_size, int32_t *count)
{
    // The layout is type at 0, version at 8, flags at 12, count at 16 and map name at 20, which
    // with its 32 bytes ends at 52. The flags word is not looked at here.
    unsigned char header[WAYPOINT_FILE_HEADER_SIZE] = {};
    char filetype[8];
    size_t got = std::fread(header, 1, sizeof(header), file);
    std::memcpy(filetype, header, sizeof(filetype));
    // Ends the text whatever the file holds, so that strcmp stays inside the eight bytes.
    filetype[7] = '\0';
    if (got != sizeof(header) || std::strcmp(filetype, WAYPOINT_FILE_TYPE) != 0)
        return Refuse(pEntity, reason, reason_size, "%s is not a ZORV bot waypoint file!\n", path);
    if (static_cast<int32_t>(ReadU32(header + 8)) != WAYPOINT_FILE_VERSION)
        return Refuse(pEntity, reason, reason_size, "Incompatible RUX bot waypoint file version!\nWaypoints not loaded!\n");
    if (mapname) {
        // The file holds at most 31 characters of the name, so the current
        // name is compared as far as a saved file could hold it.
        char in_file[WAYPOINT_MAP_NAME_SIZE];
        char current[WAYPOINT_MAP_NAME_SIZE];
        std::memcpy(in_file, header + 20, sizeof(in_file));
        // The name field need not be terminated in the file, so its last byte is forced to zero
        // before the comparison.
        in_file[WAYPOINT_MAP_NAME_SIZE - 1] = '\0';
        UTIL_CopyString(current, mapname);
        if (std::strcmp(in_file, current) != 0)
            return Refuse(pEntity, reason, reason_size, "%s ZORV bot waypoints are not for this map!\n", path);
    }
    *count = static_cast<int32_t>(ReadU32(header + 16));
    // The count sizes the next read and indexes the scratch arrays, so both bounds must hold
    // before it is used. Bytes FF FF FF FF arrive here as -1; 1024 is the largest count accepted
    // and 0 is a valid empty graph.
    if (*count < 0)
        return Refuse(pEntity, reason, reason_size, "%s holds a negative waypoint count!\nWaypoints not loaded!\n", path);
    if (*count > MAX_WAYPOINTS)
        return Refuse(pEntity, reason, reason_size, "%s holds %d waypoints, more than %d!\nWaypoints not loaded!\n", path,
                      *count, MAX_WAYPOINTS);
    return true;
}

static bool ReadRecords(FILE *file, const char *path, int32_t count, edict_t *pEntity, char *reason, size_t reason_size)
{
    // At most 1024 * 16 = 16384 bytes, exactly the size of record_bytes, given the bounds
    // ReadHeader has put on count.
    size_t size = static_cast<size_t>(count) * WAYPOINT_RECORD_SIZE;
    if (std::fread(record_bytes, 1, size, file) != size)
        return Refuse(pEntity, reason, reason_size, "%s is shorter than its counts announce!\nWaypoints not loaded!\n", path);
    for (int i = 0; i < count; i++) {
        const unsigned char *p = record_bytes + i * WAYPOINT_RECORD_SIZE;
        waypoint_t &wp = scratch_waypoints[i];
        // The flags word is taken as it stands, WPF_DELETED included. Free slots keep their place
        // this way, and the path targets, which are slot indexes, still point at the right
        // waypoints.
        wp.flags = ReadU32(p);
        wp.origin = Vector(ReadFloat(p + 4), ReadFloat(p + 8), ReadFloat(p + 12));
        // A NaN or infinite coordinate would spoil every distance computed from this waypoint, and
        // a NaN makes each comparison with it false.
        if (!std::isfinite(wp.origin.x) || !std::isfinite(wp.origin.y) || !std::isfinite(wp.origin.z))
            return Refuse(pEntity, reason, reason_size, "%s gives waypoint %d an invalid position!\nWaypoints not loaded!\n",
                          path, i);
    }
    return true;
}

static bool ReadPaths(FILE *file, const char *path, int32_t count, edict_t *pEntity, char *reason, size_t reason_size)
{
    // Holds the 800 bytes of 400 targets, and serves first for the two-byte count. The check
    // against MAX_PATHS_PER_WAYPOINT is what keeps the second read inside it.
    unsigned char bytes[MAX_PATHS_PER_WAYPOINT * 2];
    for (int i = 0; i < count; i++) {
        if (std::fread(bytes, 1, 2, file) != 2)
            return Refuse(pEntity, reason, reason_size, "%s is shorter than its counts announce!\nWaypoints not loaded!\n",
                          path);
        int paths_here = ReadI16(bytes);
        if (paths_here < 0)
            return Refuse(pEntity, reason, reason_size,
                          "%s gives waypoint %d a negative path count!\nWaypoints not loaded!\n", path, i);
        if (paths_here > MAX_PATHS_PER_WAYPOINT)
            return Refuse(pEntity, reason, reason_size, "%s gives waypoint %d %d paths, more than %d!\nWaypoints not loaded!\n",
                          path, i, paths_here, MAX_PATHS_PER_WAYPOINT);
        size_t size = static_cast<size_t>(paths_here) * 2;
        if (std::fread(bytes, 1, size, file) != size)
            return Refuse(pEntity, reason, reason_size, "%s is shorter than its counts announce!\nWaypoints not loaded!\n",
                          path);
        for (int k = 0; k < paths_here; k++) {
            int16_t target = ReadI16(bytes + 2 * k);
            // Targets must lie among the waypoints of this same file. Refusing negatives also
            // keeps -1 out of the lists, where it marks an empty slot.
            if (target < 0 || target >= count)
                return Refuse(pEntity, reason, reason_size,
                              "%s has a path from waypoint %d to %d, outside 0..%d!\nWaypoints not loaded!\n", path, i,
                              target, count - 1);
            // A failed allocation is reported and loses only this path.
            WaypointListAdd(&scratch_paths[i], target);
        }
    }
    // The counts must account for the whole file, so a single byte left over refuses it.
    if (std::fgetc(file) != EOF)
        return Refuse(pEntity, reason, reason_size, "%s has data after its last path!\nWaypoints not loaded!\n", path);
    return true;
}

// Replaces the store by the graph read aside.
static void TakeScratchGraph(int32_t count)
{
    // Must come before the copy: it frees the old path lists and the route matrices, and zeroes
    // every slot, so that slots from count upwards are empty.
    WaypointClearAll();
    for (int i = 0; i < count; i++) {
        waypoints[i] = scratch_waypoints[i];
        paths[i] = scratch_paths[i];
        // The list now belongs to the store. Were the scratch head kept, the next refusal would
        // free nodes that the store still uses.
        scratch_paths[i] = nullptr;
    }
    num_waypoints = count;
}

// Runs the three stages in file order, each continuing where the last left the file position. The
// store is touched only after all have passed. Closing the file is left to the caller.
static bool ReadOpenFile(FILE *file, const char *path, const char *mapname, edict_t *pEntity, char *reason,
                         size_t reason_size)
{
    if (reason && reason_size > 0)
        reason[0] = '\0';
    int32_t count = 0;
    if (!ReadHeader(file, path, mapname, pEntity, reason, reason_size, &count) ||
        !ReadRecords(file, path, count, pEntity, reason, reason_size) ||
        !ReadPaths(file, path, count, pEntity, reason, reason_size))
        return false;
    TakeScratchGraph(count);
    return true;
}

// Leaves the store without route matrices after a success, since replacing the graph frees them; a
// caller that needs routes has to call RouteBuildAll, as WaypointFileLoad does.
bool WaypointFileRead(const char *path, const char *mapname, edict_t *pEntity, char *reason, size_t reason_size)
{
    FILE *file = path ? std::fopen(path, "rb") : nullptr;
    if (!file)
        return Refuse(pEntity, reason, reason_size, "Waypoint file %s does not exist!\n", path ? path : "");
    bool read = ReadOpenFile(file, path, mapname, pEntity, reason, reason_size);
    std::fclose(file);
    return read;
}

// fmt must hold exactly one %s, which takes the path. The flush makes the line appear at once even
// when the output is buffered.
static void ServerNotice(const char *fmt, const char *path)
{
    if (!is_dedicated_server)
        return;
    std::printf(fmt, path);
    std::fflush(stdout);
}

// Tries the current name and then the older one, and hands the first file that opens to
// ReadOpenFile. A file that opens but is refused ends the load; the older name is not tried after
// it.
bool WaypointFileLoad(edict_t *pEntity)
{
    char path[WAYPOINT_PATH_SIZE];
    char old_path[WAYPOINT_PATH_SIZE];
    WaypointFilePath(path, sizeof(path), WAYPOINT_FILE_ENDING);
    ServerNotice("loading waypoint file: %s\n", path);
    // Points at the name in use. Later it is compared by address with old_path to tell which of
    // the two was opened.
    const char *used = path;
    FILE *file = std::fopen(path, "rb");
    if (!file) {
        WaypointFilePath(old_path, sizeof(old_path), WAYPOINT_OLD_FILE_ENDING);
        ServerNotice("loading waypoint file: %s\n", old_path);
        used = old_path;
        file = std::fopen(old_path, "rb");
    }
    if (!file) {
        if (pEntity) {
            char text[WAYPOINT_REASON_SIZE];
            UTIL_FormatString(text, sizeof(text), "Waypoint file %s does not exist!\n", used);
            UTIL_SendTextMsg(pEntity, HUD_PRINTNOTIFY, text);
        }
        ServerNotice("waypoint file %s not found!\n", used);
        return false;
    }
    bool read = ReadOpenFile(file, used, CurrentMapName(), pEntity, nullptr, 0);
    std::fclose(file);
    if (!read)
        return false;
    // Done only after the file was closed and accepted, so a refused file keeps its old name. The
    // result is not needed: the graph is already in the store.
    if (used == old_path)
        PLAT_RenameFile(old_path, path);
    // The matrices went with the old graph in WaypointClearAll, so they are built again from the
    // new one.
    RouteBuildAll();
    return true;
}

static bool WriteBytes(FILE *file, const unsigned char *bytes, size_t size)
{
    return std::fwrite(bytes, 1, size, file) == size;
}

// Writes the header, then all records in one block, then each slot's paths, in the order the
// reader expects. Deleted slots are written too, so indexes do not shift. The count must be within
// 0..MAX_WAYPOINTS, which WaypointFileWrite sees to.
static bool WriteGraph(FILE *file, const char *mapname, int32_t count)
{
    unsigned char header[WAYPOINT_FILE_HEADER_SIZE] = {};
    // The seven characters and their closing zero fill the eight-byte type field exactly.
    std::memcpy(header, WAYPOINT_FILE_TYPE, std::strlen(WAYPOINT_FILE_TYPE) + 1);
    WriteU32(header + 8, WAYPOINT_FILE_VERSION);
    WriteU32(header + 12, 0);
    WriteU32(header + 16, static_cast<uint32_t>(count));
    const char *name = mapname ? mapname : "";
    // At most 31 characters are copied into the zeroed header, so the field always ends in a zero.
    // ReadHeader shortens the current map name in the same way before comparing.
    std::memcpy(header + 20, name, strnlen(name, WAYPOINT_MAP_NAME_SIZE - 1));
    bool ok = WriteBytes(file, header, sizeof(header));

    for (int i = 0; i < count; i++) {
        unsigned char *p = record_bytes + i * WAYPOINT_RECORD_SIZE;
        WriteU32(p, waypoints[i].flags);
        WriteFloat(p + 4, waypoints[i].origin.x);
        WriteFloat(p + 8, waypoints[i].origin.y);
        WriteFloat(p + 12, waypoints[i].origin.z);
    }
    ok = ok && WriteBytes(file, record_bytes, static_cast<size_t>(count) * WAYPOINT_RECORD_SIZE);

    int16_t targets[MAX_PATHS_PER_WAYPOINT];
    unsigned char bytes[2 + MAX_PATHS_PER_WAYPOINT * 2];
    for (int i = 0; ok && i < count; i++) {
        int found = WaypointLinkTargets(i, targets, MAX_PATHS_PER_WAYPOINT);
        // WaypointLinkTargets answers how many targets the list holds, not how many it stored, so
        // the number is kept to what the array can contain.
        if (found > MAX_PATHS_PER_WAYPOINT)
            found = MAX_PATHS_PER_WAYPOINT;
        WriteI16(bytes, static_cast<int16_t>(found));
        for (int k = 0; k < found; k++)
            WriteI16(bytes + 2 + 2 * k, targets[k]);
        // Count and targets go out together: three paths take 2 + 3 * 2 = 8 bytes, and a slot
        // without paths takes two.
        ok = WriteBytes(file, bytes, 2 + static_cast<size_t>(found) * 2);
    }
    return ok;
}

// Tells the caller (when asked) why a save failed.
static bool SaveFailed(char *reason, size_t reason_size, const char *fmt, ...) __attribute__((format(printf, 3, 4)));

static bool SaveFailed(char *reason, size_t reason_size, const char *fmt, ...)
{
    if (reason && reason_size > 0) {
        va_list args;
        va_start(args, fmt);
        std::vsnprintf(reason, reason_size, fmt, args);
        va_end(args);
    }
    return false;
}

// The system's text for an error number, or a plain one when none was set.
static const char *ErrorText(int error)
{
    return error != 0 ? std::strerror(error) : "write error";
}

// The graph goes to a temporary file beside the path first, which then
// takes the path's place: a save that fails part-way leaves the file that
// was there as it was, and no half-written file behind.
bool WaypointFileWrite(const char *path, const char *mapname, char *reason, size_t reason_size)
{
    if (reason && reason_size > 0)
        reason[0] = '\0';
    if (!path || !path[0])
        return SaveFailed(reason, reason_size, "This level has no waypoint file name!\nWaypoints not saved!\n");
    char temporary[WAYPOINT_PATH_SIZE];
    // The ending needs room as well: with 256 bytes, a path of 251 characters is the longest that
    // fits with ".tmp" and the closing zero.
    if (!UTIL_CopyString(temporary, path) || !UTIL_AppendString(temporary, sizeof(temporary), WAYPOINT_TEMPORARY_ENDING))
        return SaveFailed(reason, reason_size, "%s could not be written: its name is too long!\nWaypoints not saved!\n",
                          path);
    // Library calls do not reset errno when they succeed, so an old value could otherwise be
    // reported as the cause of this failure.
    errno = 0;
    FILE *file = std::fopen(temporary, "wb");
    if (!file)
        return SaveFailed(reason, reason_size, "%s could not be written: %s!\nWaypoints not saved!\n", path,
                          ErrorText(errno));
    int32_t count = num_waypoints < 0 ? 0 : (num_waypoints > MAX_WAYPOINTS ? MAX_WAYPOINTS : num_waypoints);
    bool written = WriteGraph(file, mapname, count);
    // Saved before fclose, which may change errno.
    int error = errno;
    // Buffered bytes may reach the disk only at this point, so a full disk can show up here first.
    // The rename must wait for this result.
    bool closed = std::fclose(file) == 0;
    // The close's error counts only when the writing itself went well; otherwise the earlier cause
    // is the one reported.
    if (written && !closed)
        error = errno;
    if (!written || !closed) {
        PLAT_DeleteFile(temporary);
        return SaveFailed(reason, reason_size, "%s could not be written: %s!\nWaypoints not saved!\n", path,
                          ErrorText(error));
    }
    // The file is complete and closed by now. If the rename fails, the temporary file is removed
    // so that nothing is left beside the old one.
    if (!PLAT_RenameFile(temporary, path)) {
        PLAT_DeleteFile(temporary);
        return SaveFailed(reason, reason_size, "%s could not be replaced!\nWaypoints not saved!\n", path);
    }
    return true;
}

bool WaypointFileSave(char *reason, size_t reason_size)
{
    char path[WAYPOINT_PATH_SIZE];
    WaypointFilePath(path, sizeof(path), WAYPOINT_FILE_ENDING);   // empty when the level has no file name
    return WaypointFileWrite(path, CurrentMapName(), reason, reason_size);
}
