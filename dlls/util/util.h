// The shared utilities: file paths, messages to clients, teams and classes per
// module, entity tests, engine wrappers and small text helpers used by every
// subsystem.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "util/engine.h"

struct BotRecord;

// Text helpers. Every one of them keeps within the given buffer size and
// always terminates the result when the size is at least 1.

// Copies src (null reads as empty); false when it had to be cut.
bool UTIL_CopyString(char *dest, size_t size, const char *src);
// Appends src to the text already in dest; false when it had to be cut.
bool UTIL_AppendString(char *dest, size_t size, const char *src);
// printf-style formatting; false when the result had to be cut.
bool UTIL_FormatString(char *dest, size_t size, const char *fmt, ...) __attribute__((format(printf, 3, 4)));
// The leading decimal integer of a text: optional white space and sign, then
// digits up to the first other character; 0 when there is none (or for null).
// Values beyond the 32-bit range stop at its ends.
int32_t UTIL_ParseInt(const char *text);
// The next piece of a text file, at most size - 1 characters, without its
// line end ("\n" or "\r\n"); false at the end of the file. A longer line
// comes in several pieces.
bool UTIL_ReadFilePiece(std::FILE *file, char *piece, size_t size);
// Equality without regard to ASCII case; null equals only null.
bool UTIL_StrEqualNoCase(const char *a, const char *b);

// UTIL_CopyString into a character array of known size.
template <size_t N>
inline bool UTIL_CopyString(char (&dest)[N], const char *src)
{
    return UTIL_CopyString(dest, N, src);
}

// Text of an engine string offset.
const char *UTIL_StringOf(string_t offset);

// Paths.

// The path of one of the system's files under the module's directory, into a
// buffer of the given size. With one name: prefix and name, separated by the
// platform's path separator ("dmc\ZORV_bot_chat.txt" on Windows). With two
// names: prefix, first, "/", second ("tfc/maps/x.ZORV_wpt"); the prefix alone
// ("tfc/") when either is empty. False, with an empty buffer and an error
// message, for an unknown module or a path that does not fit.
bool UTIL_BuildFileName(char *filename, size_t size, const char *arg1, const char *arg2);

// Messages to one client, each through the system's own message hooks.

// "TextMsg": print destination (HUD_PRINTNOTIFY or HUD_PRINTCONSOLE) and text.
void UTIL_SendTextMsg(edict_t *pEntity, int msg_dest, const char *text);
// "SayText" to a client, carrying that client's own entity index.
void UTIL_SendSayText(const char *text, edict_t *pEntity);
// A chat line as the speaking player, to everyone (or only the speaker's
// team), then to the speaker, then the server console. The text may be cut
// in place to fit the 128-byte line.
void UTIL_SayAsPlayer(edict_t *pEntity, bool team_only, char *text);
// "ShowMenu": valid-keys mask (bit n-1 allows key n), display time (-1 until
// answered), need-more flag, menu text.
void UTIL_SendShowMenu(edict_t *pEntity, int valid_keys, int display_time, int need_more, const char *text);

// Players and bots.

// The team list of the deathmatch-style modules, built from mp_teamlist at
// the first question of a level: up to 32 names of up to 15 characters.
constexpr int MAX_TEAM_NAMES = 32;
constexpr int TEAM_NAME_SIZE = 16;
extern char team_names[MAX_TEAM_NAMES][TEAM_NAME_SIZE];
extern int32_t team_name_count;
// Whether the game is team play, and whether that has been decided this level.
extern bool is_teamplay;
extern bool teamplay_known;

// Team number of a player by the running module's rules (0 when unknown).
int32_t UTIL_PlayerTeam(edict_t *pEntity);
// tfc player classes as the entity's playerclass holds them.
constexpr int32_t TFC_CLASS_SNIPER = 2;
constexpr int32_t TFC_CLASS_MEDIC = 5;
constexpr int32_t TFC_CLASS_ENGINEER = 9;
// frontline class of a player: 0 recon, 1 assault, 2 support; 0 elsewhere.
int32_t UTIL_PlayerClass(edict_t *pEntity);
// Slot 0..31 of the bot in use whose entity this is, or -1.
int UTIL_BotIndexOf(edict_t *pEntity);
// The record of the bot in use whose entity this is, or null.
BotRecord *UTIL_BotRecordOf(edict_t *pEntity);
// Decides is_teamplay and sets teamplay_known.
void UTIL_DetectTeamplay();

// Entity tests.

// True for the null entity: absent, or the world (entity offset 0).
bool UTIL_IsNull(const edict_t *pEntity);
// Alive, with health, targetable and taking damage.
bool UTIL_IsAlive(edict_t *pEntity);
// True when the point lies within 60 degrees of the entity's body facing,
// measured in the horizontal plane.
bool UTIL_InViewCone(const Vector &origin, edict_t *pEntity);
// True when the entity's eyes see the point: nothing solid between, and not
// across a water surface.
bool UTIL_IsVisible(const Vector &origin, edict_t *pEntity);
// origin + view_ofs.
Vector UTIL_EyePosition(edict_t *pEntity);
// Centre of a brush entity's bounding box.
Vector UTIL_BrushCenter(edict_t *pEntity);
// True when the bot hears the other player's footsteps (faster than 220
// units/s horizontally, nearer than 500 units); the bot then turns its
// ideal_yaw towards the sound.
bool UTIL_HearFootsteps(edict_t *pBot, edict_t *pOther);

// Bot actions.

// Issues the item's class name as the bot's own client command.
void UTIL_SelectItemByName(edict_t *pBot, const char *item_name);
// Selects a weapon by id through one user command of the game module.
void UTIL_SelectWeaponById(edict_t *pBot, int weapon_id);

// Engine wrappers.

// Line trace that stops at glass; flags 1 when monsters are ignored.
void UTIL_Trace(const Vector &start, const Vector &end, bool ignore_monsters, edict_t *pIgnore, TraceResult *ptr);
// Line trace; flags 1 when monsters are ignored, plus 256 when glass is.
void UTIL_Trace(const Vector &start, const Vector &end, bool ignore_monsters, bool ignore_glass, edict_t *pIgnore,
                TraceResult *ptr);
// Leaves the axes of the angles in gpGlobals->v_forward, v_right and v_up.
void UTIL_MakeAxes(const Vector &angles);
// Angles of a direction, pitch and yaw in 0..360.
Vector UTIL_AnglesOf(const Vector &direction);
// Next entity after pStart (null: from the start) within the radius; null at the end.
edict_t *UTIL_FindInSphere(edict_t *pStart, const Vector &center, float radius);
// Next entity after pStart whose text field equals the value; null at the end.
edict_t *UTIL_FindByField(edict_t *pStart, const char *field, const char *value);
// UTIL_FindByField on "classname".
edict_t *UTIL_FindByClassname(edict_t *pStart, const char *classname);
// UTIL_FindByField on "targetname".
edict_t *UTIL_FindByTargetname(edict_t *pStart, const char *targetname);
// Contents of the world at a point (CONTENTS_EMPTY, CONTENTS_WATER, ...).
int UTIL_Contents(const Vector &point);
// Sets the size of the entity that owns these variables (nothing when it
// cannot be found).
void UTIL_SetBounds(entvars_t *pev, const Vector &mins, const Vector &maxs);
// Sets the position of the entity that owns these variables (likewise).
void UTIL_PlaceAt(entvars_t *pev, const Vector &origin);
// The entity owning these variables, asking the engine when the variables do
// not say; the answer is kept in pContainingEntity.
edict_t *UTIL_EntityOfVars(entvars_t *pev);
// Address of a function exported by the game module under this name, or null.
void *UTIL_FunctionByName(const char *name);
// Exported name of a game-module function, or null.
const char *UTIL_NameOfFunction(void *function);

// Per-module constant data.

// Path prefix of each module's files, by mod_id (null for an unknown module).
constexpr int MOD_PREFIX_COUNT = 8;
extern const char *const mod_prefixes[MOD_PREFIX_COUNT];

// A player model and the number it stands for (a team or a class).
struct UTIL_ModelValue {
    const char *model;
    int32_t value;
};
// velmora teams by model (compared with case).
extern const UTIL_ModelValue velmora_model_teams[];
extern const int velmora_model_team_count;
// gearbox capture-the-flag teams by model (compared with case).
extern const UTIL_ModelValue gearbox_ctf_model_teams[];
extern const int gearbox_ctf_model_team_count;
// frontline classes by model (compared with case).
extern const UTIL_ModelValue frontline_model_classes[];
extern const int frontline_model_class_count;
