// The engine interface: the records and function tables that the engine, this
// library and the game module exchange. The layouts are the engine's own for
// i386 and x86_64, so every field order and type here is load-bearing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vector.h"

// Describes the binary contract by which engine, library and game module call each other and share
// memory. The engine owns the entities and the global variables, and the other two read and write
// them in place through these records. Calls travel through tables of function pointers, where a
// function is found purely by its position, so an entry cannot be moved, dropped or given another
// signature. The constants after the tables are the values that go into record fields and call
// arguments. The assertions near the end stop the build when a size or a checked offset drifts,
// but they cannot notice two neighbouring fields of equal size being swapped.
typedef float vec_t;
typedef Vector vec3_t;
typedef int string_t;   // offset into the engine's string base
// Four bytes wide, unlike the one-byte bool, so the two cannot be exchanged in a record or a
// function signature.
typedef int qboolean;
typedef unsigned char byte;
typedef int func_t;
typedef int int32;
typedef unsigned int uint32;
// A fixed 32-bit type: unsigned long would be 8 bytes on 64-bit Linux, and the CRC functions
// receive pointers to this type.
typedef uint32_t CRC32_t;

// Declared ahead because the two records refer to each other: entvars_t holds edict_t pointers,
// while edict_t contains an entvars_t by value and so has to be defined second.
struct edict_t;
struct entvars_t;

// Opaque records that only pass through the tables.
struct entity_state_s;
struct customization_t;
struct playermove_s;
struct weapon_data_t;
struct netadr_t;
struct SAVERESTOREDATA;
struct TYPEDESCRIPTION;
struct delta_s;

// First argument of pfnAlertMessage. The engine uses it to choose where the text goes; at_logged
// sends it to the server log.
enum ALERT_TYPE {
    at_notice = 0,
    at_console = 1,
    at_aiconsole = 2,
    at_warning = 3,
    at_error = 4,
    at_logged = 5
};

// Destination for pfnClientPrintf. The numbering differs from the HUD_PRINT constants further
// down: chat is 2 here but 3 there, so the two sets must not be mixed.
enum PRINT_TYPE { print_console = 0, print_center = 1, print_chat = 2 };

// Tells pfnForceUnmodified how strictly a client's file must match: the exact file, or just a
// model's bounds. The mins and maxs arguments of that call matter for the specified-bounds kinds.
enum FORCE_TYPE { force_exactfile = 0, force_model_samebounds = 1, force_model_specifybounds = 2, force_model_specifybounds_if_avail = 3 };

// Node of a doubly linked list, embedded in edict_t as area. The engine threads entities through
// it for its spatial lookups, so game code should leave it alone.
struct link_t {
    link_t *prev, *next;
};

// One console variable. The record handed over at registration becomes a node of the engine's
// list, so it must stay alive and in place afterwards.
struct cvar_t {
    char *name;
    char *string;
    // Bit set of the FCVAR constants.
    int flags;
    // Numeric reading of string. Writing one of the two directly does not update the other; the
    // pfnCVarSet calls keep them in step.
    float value;
    // Filled in by the engine when it links the record.
    cvar_t *next;
};

// The entity variables that engine and game share. The record holds eleven pointers, and these
// alone account for its growth from 676 bytes on i386 to 720 on x86_64, 44 bytes in all.
struct entvars_t {
    string_t classname;
    string_t globalname;
    vec3_t origin;
    vec3_t oldorigin;
    vec3_t velocity;
    vec3_t basevelocity;
    vec3_t clbasevelocity;
    vec3_t movedir;
    vec3_t angles;      // body angles; pitch has the opposite sign of v_angle's
    vec3_t avelocity;
    vec3_t punchangle;
    vec3_t v_angle;     // view angles; pitch positive looks down
    vec3_t endpos;
    vec3_t startpos;
    float impacttime;
    float starttime;
    // Nonzero asks the engine to impose new view angles on the client, after which the field
    // returns to 0.
    int fixangle;
    float idealpitch;
    float pitch_speed;
    float ideal_yaw;
    float yaw_speed;
    // Number of the model in the level's precache list, while model just below is its name as a
    // string offset. pfnSetModel sets both together.
    int modelindex;
    string_t model;
    // These two are declared as int but hold string offsets of model names, not precache numbers.
    int viewmodel;
    int weaponmodel;
    // World-space box that the engine derives when it links the entity. It goes stale if origin is
    // written directly, which is why moves go through pfnSetOrigin.
    vec3_t absmin;
    vec3_t absmax;
    // Box corners relative to origin; pfnSetSize stores them and keeps size equal to maxs minus
    // mins.
    vec3_t mins;
    vec3_t maxs;
    vec3_t size;
    float ltime;
    // Time at which the entity's think function is due; 0 or less means none is scheduled. For
    // MOVETYPE_PUSH entities it is measured against ltime rather than the global clock.
    float nextthink;
    int movetype;
    int solid;
    int skin;
    int body;
    int effects;
    float gravity;
    float friction;
    int light_level;
    int sequence;
    int gaitsequence;
    float frame;
    float animtime;
    float framerate;
    byte controller[4];
    // These two bytes end at offset 322, so the compiler adds two bytes of padding before scale at
    // 324.
    byte blending[2];
    float scale;
    int rendermode;
    float renderamt;
    vec3_t rendercolor;
    int renderfx;
    float health;
    float frags;
    // Bit mask with one bit for each weapon carried.
    int weapons;
    // A float, although it takes the whole-number DAMAGE constants.
    float takedamage;
    int deadflag;
    // Eye position relative to origin: sight and aim lines start at origin plus view_ofs.
    vec3_t view_ofs;
    // Bit set of the IN constants for the keys held down.
    int button;
    int impulse;
    // First pointer of the record, at offset 392. Being a multiple of 8, that offset needs no
    // padding on x86_64. Calls that return several entities, such as pfnEntitiesInPVS, link them
    // through this field.
    edict_t *chain;
    edict_t *dmg_inflictor;
    edict_t *enemy;
    edict_t *aiment;
    edict_t *owner;
    edict_t *groundentity;
    int spawnflags;
    // Bit set of the FL constants; test it with a bitwise and, since several bits are usually set
    // together.
    int flags;
    int colormap;
    int team;
    float max_health;
    float teleport_time;
    float armortype;
    float armorvalue;
    int waterlevel;
    int watertype;
    string_t target;
    string_t targetname;
    string_t netname;
    string_t message;
    float dmg_take;
    float dmg_save;
    float dmg;
    float dmgtime;
    string_t noise;
    string_t noise1;
    string_t noise2;
    string_t noise3;
    float speed;
    float air_finished;
    float pain_finished;
    float radsuit_finished;
    // Points back to the edict_t that contains this record, which is how code holding just the
    // variables finds its entity.
    edict_t *pContainingEntity;
    int playerclass;
    float maxspeed;
    float fov;
    int weaponanim;
    int pushmsec;
    int bInDuck;
    // This field and the next two are ints in spite of their prefix. Declaring them float would
    // keep the size, so no assertion would fail, but the values would be misread.
    int flTimeStepSound;
    int flSwimTime;
    int flDuckTime;
    int iStepLeft;
    float flFallVelocity;
    int gamestate;
    int oldbuttons;
    // Group bits that work together with pfnSetGroupMask to let entities ignore each other in
    // collision tests.
    int groupinfo;
    // The engine gives the user fields from here to the end no fixed meaning in the game, so what
    // they hold depends on the running module.
    int iuser1, iuser2, iuser3, iuser4;
    float fuser1, fuser2, fuser3, fuser4;
    vec3_t vuser1, vuser2, vuser3, vuser4;
    edict_t *euser1, *euser2, *euser3, *euser4;
};

// Sizes the leafnums array: 48 shorts take 96 bytes, and another value would shift the entity
// variables that follow.
constexpr int MAX_ENT_LEAFS = 48;

// One entity slot. The fields before v take 128 bytes on i386. On x86_64 the wider pointers and
// four bytes of padding after freetime make it 144. Entities lie in one array, so a wrong total
// size would spoil each step from one to the next.
struct edict_t {
    // Nonzero marks an unused slot. Slots are recycled, so a stored edict_t pointer can later
    // refer to a different entity without looking invalid.
    qboolean free;
    // Changes when the slot is given up, so a pointer remembered together with this number can be
    // told from one to a later occupant.
    int serialnumber;
    link_t area;
    int headnode;
    int num_leafs;
    short leafnums[MAX_ENT_LEAFS];
    // Engine time at which the slot was freed; the engine waits a little before it reuses one.
    float freetime;
    // The game module's own object for this entity. Its layout belongs to the module, and it is
    // null until the module has attached one.
    void *pvPrivateData;
    // Embedded by value, so the address of an entity's variables is a fixed distance from the
    // edict itself.
    entvars_t v;
};

// Globals that the engine owns and updates; gpGlobals points at the live record, so a value read
// in one frame may differ in the next.
struct globalvars_t {
    float time;
    float frametime;
    float force_retouch;
    // A string offset like those in entvars_t, to be resolved against pStringBase.
    string_t mapname;
    string_t startspot;
    // The game-mode switches are floats, which is why level.cpp compares this one with 0.0f.
    float deathmatch;
    float coop;
    float teamplay;
    float serverflags;
    float found_secrets;
    // pfnMakeVectors writes its result into these three vectors, and the next call overwrites
    // them, so copy what has to survive. The order here is forward, up, right, while
    // pfnAngleVectors takes forward, right, up.
    vec3_t v_forward;
    vec3_t v_up;
    vec3_t v_right;
    // The trace fields describe the latest trace the engine ran on the game's behalf; code that
    // needs a particular result should use its own TraceResult.
    float trace_allsolid;
    float trace_startsolid;
    float trace_fraction;
    vec3_t trace_endpos;
    vec3_t trace_plane_normal;
    float trace_plane_dist;
    edict_t *trace_ent;
    float trace_inopen;
    float trace_inwater;
    int trace_hitgroup;
    int trace_flags;
    int msg_entity;
    int cdAudioTrack;
    // Player slots are the entity indices 1 to maxClients; index 0 is the world.
    int maxClients;
    int maxEntities;
    // Base address for string_t values: the text of an offset starts at pStringBase plus that
    // offset.
    const char *pStringBase;
    void *pSaveData;
    vec3_t vecLandmarkOffset;
};

// Filled by the pfnTrace calls through their last argument. On x86_64 the pointer pHit takes 8
// bytes and the tail is padded, giving 64 bytes instead of 56.
struct TraceResult {
    int fAllSolid;
    // Nonzero when the trace began inside something solid, in which case the fraction and end
    // point say little about the path ahead.
    int fStartSolid;
    int fInOpen;
    int fInWater;
    float flFraction;   // 1.0 when nothing was hit
    // Lies at start plus flFraction times the distance: a trace from x 0 to x 100 with a fraction
    // of 0.25 ends at x 25.
    vec3_t vecEndPos;
    float flPlaneDist;
    vec3_t vecPlaneNormal;
    edict_t *pHit;      // the world entity when the level's geometry was hit
    int iHitgroup;
};

// One key and its value from the map's entity text. Both are text, so numbers have to be parsed,
// as the readers in level.cpp do.
struct KeyValueData {
    char *szClassName;
    char *szKeyName;
    char *szValue;
    // Answer from the game module that it recognised the key. The reader in level.cpp passes the
    // record on without touching it.
    int32 fHandled;
};

constexpr int MAX_PHYSINFO_STRING = 256;

// Player state that the game module fills in for one client through pfnUpdateClientData. It has no
// pointers, so its 476 bytes are the same on both platforms.
struct clientdata_t {
    vec3_t origin;
    vec3_t velocity;
    int viewmodel;
    vec3_t punchangle;
    int flags;
    int waterlevel;
    int watertype;
    vec3_t view_ofs;
    float health;
    int bInDuck;
    int weapons;
    int flTimeStepSound;
    int flDuckTime;
    int flSwimTime;
    int waterjumptime;
    float maxspeed;
    float fov;
    int weaponanim;
    int m_iId;
    int ammo_shells;
    int ammo_nails;
    int ammo_cells;
    int ammo_rockets;
    float m_flNextAttack;
    int tfstate;
    int pushmsec;
    int deadflag;
    // Fixed text buffer inside the record, from offset 140 to 396; text copied in must fit 255
    // characters and a terminator.
    char physinfo[MAX_PHYSINFO_STRING];
    int iuser1, iuser2, iuser3, iuser4;
    float fuser1, fuser2, fuser3, fuser4;
    vec3_t vuser1, vuser2, vuser3, vuser4;
};

// One movement command of a player. Alignment puts a padding byte after msec, one after lightlevel
// and two after weaponselect, which is how buttons lands at 30, weaponselect at 33 and the total
// at 52.
struct usercmd_t {
    short lerp_msec;
    // Duration of the move in milliseconds. As a byte it tops out at 255, so a longer span has to
    // be split into several commands.
    byte msec;
    vec3_t viewangles;
    float forwardmove;
    float sidemove;
    float upmove;
    byte lightlevel;
    // Unsigned because the highest key bit, IN_SCORE at 32768, does not fit a signed short.
    unsigned short buttons;
    byte impulse;
    byte weaponselect;
    int impact_index;
    vec3_t impact_position;
};

// The engine's function table as handed to GiveFnptrsToDll: 159 entries.
// The comment number is the entry's index.
struct enginefuncs_t {
    // Precaching a new name is possible only while a level is loading; afterwards the engine
    // treats it as an error. The parameter lacks const although the text is just read, hence the
    // casts in level.cpp.
    int (*pfnPrecacheModel)(char *s);                                                   // 0
    int (*pfnPrecacheSound)(char *s);                                                   // 1
    void (*pfnSetModel)(edict_t *e, const char *m);                                     // 2
    int (*pfnModelIndex)(const char *m);                                                // 3
    int (*pfnModelFrames)(int modelIndex);                                              // 4
    void (*pfnSetSize)(edict_t *e, const float *rgflMin, const float *rgflMax);         // 5
    void (*pfnChangeLevel)(char *s1, char *s2);                                         // 6
    void (*pfnGetSpawnParms)(edict_t *ent);                                             // 7
    void (*pfnSaveSpawnParms)(edict_t *ent);                                            // 8
    float (*pfnVecToYaw)(const float *rgflVector);                                      // 9
    void (*pfnVecToAngles)(const float *rgflVectorIn, float *rgflVectorOut);            // 10
    void (*pfnMoveToOrigin)(edict_t *ent, const float *pflGoal, float dist, int iMoveType); // 11
    void (*pfnChangeYaw)(edict_t *ent);                                                 // 12
    void (*pfnChangePitch)(edict_t *ent);                                               // 13
    // Starts after the given entity, or from the beginning for null, so passing the last result
    // back in walks through the matches. When nothing is left the answer is the world entity
    // rather than null, and a loop has to test for that.
    edict_t *(*pfnFindEntityByString)(edict_t *pEdictStartSearchAfter, const char *pszField, const char *pszValue); // 14
    int (*pfnGetEntityIllum)(edict_t *pEnt);                                            // 15
    // Iterates like pfnFindEntityByString, including the world entity as the end mark.
    edict_t *(*pfnFindEntityInSphere)(edict_t *pEdictStartSearchAfter, const float *org, float rad); // 16
    edict_t *(*pfnFindClientInPVS)(edict_t *pEdict);                                    // 17
    edict_t *(*pfnEntitiesInPVS)(edict_t *pplayer);                                     // 18
    // Returns nothing directly; the result appears in v_forward, v_right and v_up of globalvars_t.
    void (*pfnMakeVectors)(const float *rgflVector);                                    // 19
    void (*pfnAngleVectors)(const float *rgflVector, float *forward, float *right, float *up); // 20
    edict_t *(*pfnCreateEntity)(void);                                                  // 21
    void (*pfnRemoveEntity)(edict_t *e);                                                // 22
    // Takes the class name as a string offset, so a plain C string must first go through
    // pfnAllocString.
    edict_t *(*pfnCreateNamedEntity)(int className);                                    // 23
    void (*pfnMakeStatic)(edict_t *ent);                                                // 24
    int (*pfnEntIsOnFloor)(edict_t *e);                                                 // 25
    int (*pfnDropToFloor)(edict_t *e);                                                  // 26
    int (*pfnWalkMove)(edict_t *ent, float yaw, float dist, int iMode);                 // 27
    void (*pfnSetOrigin)(edict_t *e, const float *rgflOrigin);                          // 28
    void (*pfnEmitSound)(edict_t *entity, int channel, const char *sample, float volume, float attenuation, int fFlags, int pitch); // 29
    void (*pfnEmitAmbientSound)(edict_t *entity, float *pos, const char *samp, float vol, float attenuation, int fFlags, int pitch); // 30
    // A nonzero fNoMonsters makes the line pass through players and monsters. pentToSkip is
    // normally the entity the line starts from, which would otherwise block its own trace.
    void (*pfnTraceLine)(const float *v1, const float *v2, int fNoMonsters, edict_t *pentToSkip, TraceResult *ptr); // 31
    void (*pfnTraceToss)(edict_t *pent, edict_t *pentToIgnore, TraceResult *ptr);      // 32
    int (*pfnTraceMonsterHull)(edict_t *pEdict, const float *v1, const float *v2, int fNoMonsters, edict_t *pentToSkip, TraceResult *ptr); // 33
    // hullNumber selects a fixed box size: 0 is a point, 1 a standing player, 2 a large monster
    // and 3 a crouching player.
    void (*pfnTraceHull)(const float *v1, const float *v2, int fNoMonsters, int hullNumber, edict_t *pentToSkip, TraceResult *ptr); // 34
    void (*pfnTraceModel)(const float *v1, const float *v2, int hullNumber, edict_t *pent, TraceResult *ptr); // 35
    const char *(*pfnTraceTexture)(edict_t *pTextureEntity, const float *v1, const float *v2); // 36
    void (*pfnTraceSphere)(const float *v1, const float *v2, int fNoMonsters, float radius, edict_t *pentToSkip, TraceResult *ptr); // 37
    void (*pfnGetAimVector)(edict_t *ent, float speed, float *rgflReturn);              // 38
    // Only queues the text, which needs a newline to end the command. It runs when the engine next
    // works through its queue, or at once when pfnServerExecute follows.
    void (*pfnServerCommand)(char *str);                                                // 39
    void (*pfnServerExecute)(void);                                                     // 40
    void (*pfnClientCommand)(edict_t *pEdict, char *szFmt, ...);                        // 41
    void (*pfnParticleEffect)(const float *org, const float *dir, float color, float count); // 42
    void (*pfnLightStyle)(int style, char *val);                                        // 43
    int (*pfnDecalIndex)(const char *name);                                             // 44
    int (*pfnPointContents)(const float *rgflVector);                                   // 45
    // Opens a network message. The pfnWrite calls that follow append to it until pfnMessageEnd
    // sends it, and a second message must not be opened in between. The receiver reads the fields
    // by position, so the write order is part of the format.
    void (*pfnMessageBegin)(int msg_dest, int msg_type, const float *pOrigin, edict_t *ed); // 46
    void (*pfnMessageEnd)(void);                                                        // 47
    void (*pfnWriteByte)(int iValue);                                                   // 48
    void (*pfnWriteChar)(int iValue);                                                   // 49
    void (*pfnWriteShort)(int iValue);                                                  // 50
    void (*pfnWriteLong)(int iValue);                                                   // 51
    // Sends the angle as one byte, 256 steps to the full circle: 90 degrees becomes 64, and finer
    // detail is lost.
    void (*pfnWriteAngle)(float flValue);                                               // 52
    // Sends a coordinate in eighths of a unit: 10.5 goes out as 84.
    void (*pfnWriteCoord)(float flValue);                                               // 53
    void (*pfnWriteString)(const char *sz);                                             // 54
    void (*pfnWriteEntity)(int iValue);                                                 // 55
    void (*pfnCVarRegister)(cvar_t *pCvar);                                             // 56
    float (*pfnCVarGetFloat)(const char *szVarName);                                    // 57
    const char *(*pfnCVarGetString)(const char *szVarName);                             // 58
    void (*pfnCVarSetFloat)(const char *szVarName, float flValue);                      // 59
    void (*pfnCVarSetString)(const char *szVarName, const char *szValue);               // 60
    void (*pfnAlertMessage)(ALERT_TYPE atype, const char *szFmt, ...);                  // 61
    void (*pfnEngineFprintf)(void *pfile, const char *szFmt, ...);                      // 62
    void *(*pfnPvAllocEntPrivateData)(edict_t *pEdict, int32 cb);                       // 63
    void *(*pfnPvEntPrivateData)(edict_t *pEdict);                                      // 64
    void (*pfnFreeEntPrivateData)(edict_t *pEdict);                                     // 65
    // Resolves a string offset to its text; pfnAllocString is the reverse and stores a copy in the
    // engine's string memory.
    const char *(*pfnSzFromIndex)(int iString);                                         // 66
    int (*pfnAllocString)(const char *szValue);                                         // 67
    entvars_t *(*pfnGetVarsOfEnt)(edict_t *pEdict);                                     // 68
    edict_t *(*pfnPEntityOfEntOffset)(int iEntOffset);                                  // 69
    int (*pfnEntOffsetOfPEntity)(const edict_t *pEdict);                                // 70
    // Gives the entity's position in the engine's array; pfnPEntityOfEntIndex turns such a number
    // back into a pointer.
    int (*pfnIndexOfEdict)(const edict_t *pEdict);                                      // 71
    edict_t *(*pfnPEntityOfEntIndex)(int iEntIndex);                                    // 72
    edict_t *(*pfnFindEntityByVars)(entvars_t *pvars);                                  // 73
    void *(*pfnGetModelPtr)(edict_t *pEdict);                                           // 74
    // Answers the number to pass as msg_type to pfnMessageBegin. A size of -1 declares a message
    // of varying length.
    int (*pfnRegUserMsg)(const char *pszName, int iSize);                               // 75
    void (*pfnAnimationAutomove)(const edict_t *pEdict, float flTime);                  // 76
    void (*pfnGetBonePosition)(const edict_t *pEdict, int iBone, float *rgflOrigin, float *rgflAngles); // 77
    void *(*pfnFunctionFromName)(const char *pName);                                    // 78
    const char *(*pfnNameForFunction)(void *function);                                  // 79
    void (*pfnClientPrintf)(edict_t *pEdict, PRINT_TYPE ptype, const char *szMsg);      // 80
    void (*pfnServerPrint)(const char *szMsg);                                          // 81
    // This call and the next two describe the command being handled at the moment. Argument 0 is
    // the command word, so "say hello" has a count of 2.
    const char *(*pfnCmd_Args)(void);                                                   // 82
    const char *(*pfnCmd_Argv)(int argc);                                               // 83
    int (*pfnCmd_Argc)(void);                                                           // 84
    void (*pfnGetAttachment)(const edict_t *pEdict, int iAttachment, float *rgflOrigin, float *rgflAngles); // 85
    void (*pfnCRC32_Init)(CRC32_t *pulCRC);                                             // 86
    void (*pfnCRC32_ProcessBuffer)(CRC32_t *pulCRC, void *p, int len);                  // 87
    void (*pfnCRC32_ProcessByte)(CRC32_t *pulCRC, unsigned char ch);                    // 88
    CRC32_t (*pfnCRC32_Final)(CRC32_t pulCRC);                                          // 89
    // Both bounds are possible results: 1 and 100 give one of a hundred values.
    int32 (*pfnRandomLong)(int32 lLow, int32 lHigh);                                    // 90
    float (*pfnRandomFloat)(float flLow, float flHigh);                                 // 91
    void (*pfnSetView)(const edict_t *pClient, const edict_t *pViewent);                // 92
    float (*pfnTime)(void);                                                             // 93
    void (*pfnCrosshairAngle)(const edict_t *pClient, float pitch, float yaw);          // 94
    byte *(*pfnLoadFileForMe)(char *filename, int *pLength);                            // 95
    void (*pfnFreeFile)(void *buffer);                                                  // 96
    void (*pfnEndSection)(const char *pszSectionName);                                  // 97
    int (*pfnCompareFileTime)(char *filename1, char *filename2, int *iCompare);         // 98
    void (*pfnGetGameDir)(char *szGetGameDir);                                          // 99
    void (*pfnCvar_RegisterVariable)(cvar_t *variable);                                 // 100
    void (*pfnFadeClientVolume)(const edict_t *pEdict, int fadePercent, int fadeOutSeconds, int holdTime, int fadeInSeconds); // 101
    void (*pfnSetClientMaxspeed)(const edict_t *pEdict, float fNewMaxspeed);            // 102
    // Takes a player slot for a bot and answers null when none is free, so the result has to be
    // tested before use.
    edict_t *(*pfnCreateFakeClient)(const char *netname);                               // 103
    // A fake client sends no commands of its own, so without this call it does not move. msec
    // should match the time that passed since the last call, or the bot runs too fast or too slow.
    void (*pfnRunPlayerMove)(edict_t *fakeclient, const float *viewangles, float forwardmove, float sidemove, float upmove, unsigned short buttons, byte impulse, byte msec); // 104
    int (*pfnNumberOfEntities)(void);                                                   // 105
    // The returned buffer is the engine's own key and value text for that player; pfnInfoKeyValue
    // reads single keys from it.
    char *(*pfnGetInfoKeyBuffer)(edict_t *e);                                           // 106
    char *(*pfnInfoKeyValue)(char *infobuffer, char *key);                              // 107
    void (*pfnSetKeyValue)(char *infobuffer, char *key, char *value);                   // 108
    // clientIndex counts from 1, as entity indices of players do.
    void (*pfnSetClientKeyValue)(int clientIndex, char *infobuffer, char *key, char *value); // 109
    int (*pfnIsMapValid)(char *filename);                                               // 110
    void (*pfnStaticDecal)(const float *origin, int decalIndex, int entityIndex, int modelIndex); // 111
    int (*pfnPrecacheGeneric)(char *s);                                                 // 112
    int (*pfnGetPlayerUserId)(edict_t *e);                                              // 113
    void (*pfnBuildSoundMsg)(edict_t *entity, int channel, const char *sample, float volume, float attenuation, int fFlags, int pitch, int msg_dest, int msg_type, const float *pOrigin, edict_t *ed); // 114
    // Nonzero means dedicated; level.cpp compares it with 0 to obtain a bool.
    int (*pfnIsDedicatedServer)(void);                                                  // 115
    cvar_t *(*pfnCVarGetPointer)(const char *szVarName);                                // 116
    unsigned int (*pfnGetPlayerWONId)(edict_t *e);                                      // 117
    void (*pfnInfo_RemoveKey)(char *s, const char *key);                                // 118
    const char *(*pfnGetPhysicsKeyValue)(const edict_t *pClient, const char *key);      // 119
    void (*pfnSetPhysicsKeyValue)(const edict_t *pClient, const char *key, const char *value); // 120
    const char *(*pfnGetPhysicsInfoString)(const edict_t *pClient);                     // 121
    unsigned short (*pfnPrecacheEvent)(int type, const char *psz);                      // 122
    void (*pfnPlaybackEvent)(int flags, const edict_t *pInvoker, unsigned short eventindex, float delay, float *origin, float *angles, float fparam1, float fparam2, int iparam1, int iparam2, int bparam1, int bparam2); // 123
    unsigned char *(*pfnSetFatPVS)(float *org);                                         // 124
    unsigned char *(*pfnSetFatPAS)(float *org);                                         // 125
    int (*pfnCheckVisibility)(const edict_t *entity, unsigned char *pset);              // 126
    void (*pfnDeltaSetField)(delta_s *pFields, const char *fieldname);                  // 127
    void (*pfnDeltaUnsetField)(delta_s *pFields, const char *fieldname);                // 128
    void (*pfnDeltaAddEncoder)(char *name, void (*conditionalencode)(delta_s *pFields, const unsigned char *from, const unsigned char *to)); // 129
    int (*pfnGetCurrentPlayer)(void);                                                   // 130
    int (*pfnCanSkipPlayer)(const edict_t *player);                                     // 131
    int (*pfnDeltaFindField)(delta_s *pFields, const char *fieldname);                  // 132
    void (*pfnDeltaSetFieldByIndex)(delta_s *pFields, int fieldNumber);                 // 133
    void (*pfnDeltaUnsetFieldByIndex)(delta_s *pFields, int fieldNumber);               // 134
    void (*pfnSetGroupMask)(int mask, int op);                                          // 135
    int (*pfnCreateInstancedBaseline)(int classname, entity_state_s *baseline);         // 136
    void (*pfnCvar_DirectSet)(cvar_t *var, char *value);                                // 137
    void (*pfnForceUnmodified)(FORCE_TYPE type, float *mins, float *maxs, const char *filename); // 138
    void (*pfnGetPlayerStats)(const edict_t *pClient, int *ping, int *packet_loss);     // 139
    // Last of the hooked entries, tied to ENGINE_HOOK_LAST by an assertion below.
    void (*pfnAddServerCommand)(char *cmd_name, void (*function)(void));                // 140
    qboolean (*pfnVoice_GetClientListening)(int iReceiver, int iSender);                // 141
    qboolean (*pfnVoice_SetClientListening)(int iReceiver, int iSender, qboolean bListen); // 142
    const char *(*pfnGetPlayerAuthId)(edict_t *e);                                      // 143
    void *(*pfnSequenceGet)(const char *fileName, const char *entryName);               // 144
    void *(*pfnSequencePickSentence)(const char *groupName, int pickMethod, int *picked); // 145
    int (*pfnGetFileSize)(const char *filename);                                        // 146
    unsigned int (*pfnGetApproxWavePlayLen)(const char *filepath);                      // 147
    int (*pfnIsCareerMatch)(void);                                                      // 148
    int (*pfnGetLocalizedStringLength)(const char *label);                              // 149
    void (*pfnRegisterTutorMessageShown)(int mid);                                      // 150
    int (*pfnGetTimesTutorMessageShown)(int mid);                                       // 151
    void (*pfnProcessTutorMessageDecayBuffer)(int *buffer, int bufferLength);           // 152
    void (*pfnConstructTutorMessageDecayBuffer)(int *buffer, int bufferLength);         // 153
    void (*pfnResetTutorMessageDecayData)(void);                                        // 154
    void (*pfnQueryClientCvarValue)(const edict_t *player, const char *cvarName);       // 155
    void (*pfnQueryClientCvarValue2)(const edict_t *player, const char *cvarName, int requestID); // 156
    int (*pfnCheckParm)(char *parm, char **ppnext);                                     // 157
    edict_t *(*pfnPEntityOfEntIndexAllEntities)(int iEntIndex);                         // 158
};

// Counts entries, not bytes: 159 pointers make 636 bytes on i386 and 1272 on x86_64.
constexpr int ENGINE_FUNCS_COUNT = 159;
// Entries 0..140 except 61 and 62 are hooked.
constexpr int ENGINE_HOOK_LAST = 140;
// Entries 0 to 140 are 141 in number; without 61 and 62, 139 remain. It has to change together
// with the hooked range.
constexpr int ENGINE_HOOKED_COUNT = 139;

// Version of the game table's layout, agreed when the table is requested. That it equals
// ENGINE_HOOK_LAST is a coincidence, so neither constant may stand in for the other.
constexpr int INTERFACE_VERSION = 140;
constexpr int NEW_DLL_FUNCTIONS_VERSION = 1;

// The game library's function table: 50 entries.
struct DLL_FUNCTIONS {
    // Called once after the library is loaded, before the first level exists, so there are no
    // entities to work with yet.
    void (*pfnGameInit)(void);                                                          // 0
    // Called after the entity's keys have been delivered. A negative answer tells the engine to
    // discard the entity.
    int (*pfnSpawn)(edict_t *pent);                                                     // 1
    void (*pfnThink)(edict_t *pent);                                                    // 2
    void (*pfnUse)(edict_t *pentUsed, edict_t *pentOther);                              // 3
    void (*pfnTouch)(edict_t *pentTouched, edict_t *pentOther);                         // 4
    void (*pfnBlocked)(edict_t *pentBlocked, edict_t *pentOther);                       // 5
    // Called once for each key, before the entity's pfnSpawn, so a key handler must not expect a
    // finished entity.
    void (*pfnKeyValue)(edict_t *pentKeyvalue, KeyValueData *pkvd);                     // 6
    void (*pfnSave)(edict_t *pent, SAVERESTOREDATA *pSaveData);                         // 7
    int (*pfnRestore)(edict_t *pent, SAVERESTOREDATA *pSaveData, int globalEntity);     // 8
    void (*pfnSetAbsBox)(edict_t *pent);                                                // 9
    void (*pfnSaveWriteFields)(SAVERESTOREDATA *, const char *, void *, TYPEDESCRIPTION *, int); // 10
    void (*pfnSaveReadFields)(SAVERESTOREDATA *, const char *, void *, TYPEDESCRIPTION *, int); // 11
    void (*pfnSaveGlobalState)(SAVERESTOREDATA *);                                      // 12
    void (*pfnRestoreGlobalState)(SAVERESTOREDATA *);                                   // 13
    void (*pfnResetGlobalState)(void);                                                  // 14
    // Answering false refuses the player; the reason goes into the caller's 128-byte buffer.
    qboolean (*pfnClientConnect)(edict_t *pEntity, const char *pszName, const char *pszAddress, char szRejectReason[128]); // 15
    void (*pfnClientDisconnect)(edict_t *pEntity);                                      // 16
    void (*pfnClientKill)(edict_t *pEntity);                                            // 17
    void (*pfnClientPutInServer)(edict_t *pEntity);                                     // 18
    void (*pfnClientCommand)(edict_t *pEntity);                                         // 19
    void (*pfnClientUserInfoChanged)(edict_t *pEntity, char *infobuffer);               // 20
    // Runs when the level's entities have been spawned, with pfnServerDeactivate as its
    // counterpart at the end of the level.
    void (*pfnServerActivate)(edict_t *pEdictList, int edictCount, int clientMax);      // 21
    void (*pfnServerDeactivate)(void);                                                  // 22
    void (*pfnPlayerPreThink)(edict_t *pEntity);                                        // 23
    void (*pfnPlayerPostThink)(edict_t *pEntity);                                       // 24
    void (*pfnStartFrame)(void);                                                        // 25
    void (*pfnParmsNewLevel)(void);                                                     // 26
    void (*pfnParmsChangeLevel)(void);                                                  // 27
    const char *(*pfnGetGameDescription)(void);                                         // 28
    void (*pfnPlayerCustomization)(edict_t *pEntity, customization_t *pCustom);         // 29
    void (*pfnSpectatorConnect)(edict_t *pEntity);                                      // 30
    void (*pfnSpectatorDisconnect)(edict_t *pEntity);                                   // 31
    void (*pfnSpectatorThink)(edict_t *pEntity);                                        // 32
    void (*pfnSys_Error)(const char *error_string);                                     // 33
    void (*pfnPM_Move)(playermove_s *ppmove, qboolean server);                          // 34
    void (*pfnPM_Init)(playermove_s *ppmove);                                           // 35
    char (*pfnPM_FindTextureType)(char *name);                                          // 36
    void (*pfnSetupVisibility)(edict_t *pViewEntity, edict_t *pClient, unsigned char **pvs, unsigned char **pas); // 37
    void (*pfnUpdateClientData)(const edict_t *ent, int sendweapons, clientdata_t *cd); // 38
    // Decides for one entity and one client: nonzero means the entity is included in the update
    // sent to that client.
    int (*pfnAddToFullPack)(entity_state_s *state, int e, edict_t *ent, edict_t *host, int hostflags, int player, unsigned char *pSet); // 39
    // Passes two vectors by value, so Vector must stay a plain 12-byte type; a user-defined copy
    // constructor or destructor could change how the arguments are passed.
    void (*pfnCreateBaseline)(int player, int eindex, entity_state_s *baseline, edict_t *entity, int playermodelindex, vec3_t player_mins, vec3_t player_maxs); // 40
    void (*pfnRegisterEncoders)(void);                                                  // 41
    int (*pfnGetWeaponData)(edict_t *player, weapon_data_t *info);                      // 42
    void (*pfnCmdStart)(const edict_t *player, const usercmd_t *cmd, unsigned int random_seed); // 43
    void (*pfnCmdEnd)(const edict_t *player);                                           // 44
    // The size argument works both ways: it comes in as the buffer's capacity and goes out as the
    // length of the reply.
    int (*pfnConnectionlessPacket)(const netadr_t *net_from, const char *args, char *response_buffer, int *response_buffer_size); // 45
    int (*pfnGetHullBounds)(int hullnumber, float *mins, float *maxs);                  // 46
    void (*pfnCreateInstancedBaselines)(void);                                          // 47
    // Called when a client's file fails a check requested through pfnForceUnmodified; a nonzero
    // answer disconnects the player with the message written here.
    int (*pfnInconsistentFile)(const edict_t *player, const char *filename, char *disconnect_message); // 48
    int (*pfnAllowLagCompensation)(void);                                               // 49
};

// As with the engine table, this is a number of entries; an assertion below compares it with the
// record's size.
constexpr int DLL_FUNCS_COUNT = 50;

// The extended game table; the library hands the module's straight to the engine.
struct NEW_DLL_FUNCTIONS {
    void (*pfnOnFreeEntPrivateData)(edict_t *pEnt);
    void (*pfnGameShutdown)(void);
    int (*pfnShouldCollide)(edict_t *pentTouched, edict_t *pentOther);
    void (*pfnCvarValue)(const edict_t *pEnt, const char *value);
    void (*pfnCvarValue2)(const edict_t *pEnt, int requestID, const char *cvarName, const char *value);
};

// The engine calls this entry first, handing over its function table and the globals; nothing in
// the engine can be called before that.
typedef void (*GIVEFNPTRSTODLL)(enginefuncs_t *, globalvars_t *);
// The library fills the table it is given and answers nonzero on success. The version comes by
// value here, whereas the next type takes a pointer so that the library can report its own version
// back.
typedef int (*APIFUNCTION)(DLL_FUNCTIONS *, int);
typedef int (*NEW_DLL_FUNCTIONS_FN)(NEW_DLL_FUNCTIONS *, int *);
// A game library exports one such function per entity class under the class's name, and the engine
// finds it by that name when it creates the entity.
typedef void (*ENTITY_FN)(entvars_t *);

// Optional entry points that some engines ask a game library for: the game
// table with the version passed both ways, the model-blending and physics
// interfaces (records of the engine's and the game's own that only pass
// through), and the text of a saved game's title.
constexpr int MAXSTUDIOBONES = 128;
constexpr int SV_BLENDING_INTERFACE_VERSION = 1;
constexpr int SV_PHYSICS_INTERFACE_VERSION = 6;
struct sv_blending_interface_s;
struct server_studio_api_s;
struct server_physics_api_s;
struct physics_interface_s;
typedef int (*APIFUNCTION2)(DLL_FUNCTIONS *, int *);
// The matrix arguments are pointers to arrays, not arrays of pointers: rotationmatrix refers to
// one 3 by 4 matrix and bonetransform to 128 of them, 1536 floats in one block.
typedef int (*BLENDING_INTERFACE_FN)(int version, sv_blending_interface_s **ppinterface, server_studio_api_s *pstudio,
                                     float (*rotationmatrix)[3][4], float (*bonetransform)[MAXSTUDIOBONES][3][4]);
typedef int (*PHYSICS_INTERFACE_FN)(int version, server_physics_api_s *api, physics_interface_s *physics);
typedef void (*SAVE_GAME_COMMENT_FN)(char *buffer, int max_length);

// Entity flags.
constexpr int FL_FLY = 1;
constexpr int FL_SWIM = 2;
constexpr int FL_CONVEYOR = 4;
constexpr int FL_CLIENT = 8;
constexpr int FL_INWATER = 16;
constexpr int FL_MONSTER = 32;
constexpr int FL_GODMODE = 64;
constexpr int FL_NOTARGET = 128;
constexpr int FL_SKIPLOCALHOST = 256;
constexpr int FL_ONGROUND = 512;
constexpr int FL_PARTIALGROUND = 1024;
constexpr int FL_WATERJUMP = 2048;
constexpr int FL_FROZEN = 4096;
// Marks players created by pfnCreateFakeClient. They normally carry FL_CLIENT as well, so testing
// that flag alone does not separate bots from humans.
constexpr int FL_FAKECLIENT = 0x2000;
constexpr int FL_DUCKING = 0x4000;
constexpr int FL_FLOAT = 0x8000;
constexpr int FL_GRAPHED = 0x10000;
constexpr int FL_PROXY = 0x100000;
constexpr int FL_ALWAYSTHINK = 0x200000;
constexpr int FL_BASEVELOCITY = 0x400000;
constexpr int FL_MONSTERCLIP = 0x800000;
constexpr int FL_ONTRAIN = 0x1000000;
constexpr int FL_WORLDBRUSH = 0x2000000;
constexpr int FL_SPECTATOR = 0x4000000;
constexpr int FL_CUSTOMENTITY = 0x20000000;
constexpr int FL_KILLME = 0x40000000;
// Bit 31 does not fit a positive int, so the value is written unsigned and cast, which makes the
// constant negative. Test it with a bitwise and compared against 0, not with a greater-than.
constexpr int FL_DORMANT = static_cast<int>(0x80000000u);

constexpr int MOVETYPE_NONE = 0;
// Values 1 and 2 have no name here, so the numbering jumps from 0 to 3.
constexpr int MOVETYPE_WALK = 3;
constexpr int MOVETYPE_STEP = 4;
constexpr int MOVETYPE_FLY = 5;
constexpr int MOVETYPE_TOSS = 6;
constexpr int MOVETYPE_PUSH = 7;
constexpr int MOVETYPE_NOCLIP = 8;
constexpr int MOVETYPE_FLYMISSILE = 9;
constexpr int MOVETYPE_BOUNCE = 10;
constexpr int MOVETYPE_BOUNCEMISSILE = 11;
constexpr int MOVETYPE_FOLLOW = 12;
constexpr int MOVETYPE_PUSHSTEP = 13;

constexpr int SOLID_NOT = 0;
// Reports touches but does not block movement.
constexpr int SOLID_TRIGGER = 1;
constexpr int SOLID_BBOX = 2;
constexpr int SOLID_SLIDEBOX = 3;
constexpr int SOLID_BSP = 4;

// Stages of dying in rising order; a test for a living player compares with DEAD_NO, since the
// other values cover a body that is still falling as well.
constexpr int DEAD_NO = 0;
constexpr int DEAD_DYING = 1;
constexpr int DEAD_DEAD = 2;
constexpr int DEAD_RESPAWNABLE = 3;
constexpr int DEAD_DISCARDBODY = 4;

constexpr int DAMAGE_NO = 0;
constexpr int DAMAGE_YES = 1;
constexpr int DAMAGE_AIM = 2;

// The key bits are powers of two and combine with a bitwise or: forward and jump together are 8
// plus 2, which is 10.
constexpr int IN_ATTACK = 1;
constexpr int IN_JUMP = 2;
constexpr int IN_DUCK = 4;
constexpr int IN_FORWARD = 8;
constexpr int IN_BACK = 16;
constexpr int IN_USE = 32;
constexpr int IN_CANCEL = 64;
constexpr int IN_LEFT = 128;
constexpr int IN_RIGHT = 256;
constexpr int IN_MOVELEFT = 512;
constexpr int IN_MOVERIGHT = 1024;
constexpr int IN_ATTACK2 = 2048;
constexpr int IN_RUN = 4096;
constexpr int IN_RELOAD = 8192;
constexpr int IN_ALT1 = 16384;
constexpr int IN_SCORE = 32768;

constexpr int EF_NODRAW = 128;

// Results of pfnPointContents are negative, and 0 is not among them, so a check for nonzero says
// nothing.
constexpr int CONTENTS_EMPTY = -1;
constexpr int CONTENTS_SOLID = -2;
constexpr int CONTENTS_WATER = -3;
constexpr int CONTENTS_SLIME = -4;
constexpr int CONTENTS_LAVA = -5;
constexpr int CONTENTS_SKY = -6;
constexpr int CONTENTS_LADDER = -16;

// Delivery kinds for pfnMessageBegin. Those aimed at one player need the entity argument, those
// limited by visibility or hearing need an origin, and the rest use neither.
constexpr int MSG_BROADCAST = 0;
constexpr int MSG_ONE = 1;
constexpr int MSG_ALL = 2;
constexpr int MSG_INIT = 3;
constexpr int MSG_PVS = 4;
constexpr int MSG_PAS = 5;
constexpr int MSG_PVS_R = 6;
constexpr int MSG_PAS_R = 7;
// Like MSG_ONE but without guaranteed arrival, so it suits updates that are soon repeated.
constexpr int MSG_ONE_UNRELIABLE = 8;
constexpr int MSG_SPEC = 9;

// Passed as msg_type, after which the first byte written is one of the TE constants and decides
// which fields must follow.
constexpr int SVC_TEMPENTITY = 23;
constexpr int TE_BEAMPOINTS = 0;
constexpr int TE_WORLDDECAL = 116;
// The decal number travels as one byte, so numbers above 255 use this kind with 256 subtracted:
// decal 300 is sent as 44.
constexpr int TE_WORLDDECALHIGH = 117;

constexpr int HUD_PRINTNOTIFY = 1;
constexpr int HUD_PRINTCONSOLE = 2;
constexpr int HUD_PRINTTALK = 3;
constexpr int HUD_PRINTCENTER = 4;

// Lets the engine pick a channel. On a named channel, a new sound from the same entity replaces
// the one still playing.
constexpr int CHAN_AUTO = 0;
constexpr int CHAN_WEAPON = 1;
constexpr int CHAN_VOICE = 2;
constexpr int CHAN_ITEM = 3;
constexpr int CHAN_BODY = 4;
constexpr float ATTN_NORM = 0.8f;
// Percentage of the recorded speed: 100 plays a sound unchanged.
constexpr int PITCH_NORM = 100;

constexpr int USE_OFF = 0;
constexpr int USE_ON = 1;
constexpr int USE_SET = 2;
constexpr int USE_TOGGLE = 3;

constexpr int FCVAR_ARCHIVE = 1;
constexpr int FCVAR_USERINFO = 2;
constexpr int FCVAR_SERVER = 4;
// Marks a variable as defined by a game library rather than by the engine itself.
constexpr int FCVAR_EXTDLL = 8;
constexpr int FCVAR_CLIENTDLL = 16;
constexpr int FCVAR_PROTECTED = 32;
constexpr int FCVAR_SPONLY = 64;
constexpr int FCVAR_PRINTABLEONLY = 128;
constexpr int FCVAR_UNLOGGED = 256;

// Binary layout checks against the engine's published sizes.
static_assert(sizeof(enginefuncs_t) == ENGINE_FUNCS_COUNT * sizeof(void *), "engine table size");
// The size check alone would pass if one entry were dropped and another added. Fixing single
// entries to their index catches a shift and narrows down where it began.
static_assert(offsetof(enginefuncs_t, pfnAlertMessage) == 61 * sizeof(void *), "pfnAlertMessage index");
static_assert(offsetof(enginefuncs_t, pfnRegUserMsg) == 75 * sizeof(void *), "pfnRegUserMsg index");
static_assert(offsetof(enginefuncs_t, pfnCreateFakeClient) == 103 * sizeof(void *), "pfnCreateFakeClient index");
static_assert(offsetof(enginefuncs_t, pfnAddServerCommand) == ENGINE_HOOK_LAST * sizeof(void *), "pfnAddServerCommand index");
static_assert(offsetof(enginefuncs_t, pfnSequenceGet) == 144 * sizeof(void *), "pfnSequenceGet index");
static_assert(offsetof(enginefuncs_t, pfnQueryClientCvarValue) == 155 * sizeof(void *), "pfnQueryClientCvarValue index");
static_assert(offsetof(enginefuncs_t, pfnCheckParm) == 157 * sizeof(void *), "pfnCheckParm index");
static_assert(offsetof(enginefuncs_t, pfnPEntityOfEntIndexAllEntities) == 158 * sizeof(void *),
              "pfnPEntityOfEntIndexAllEntities index");
// Holds on both platforms, because a table of pointers alone has no padding.
static_assert(sizeof(DLL_FUNCTIONS) == DLL_FUNCS_COUNT * sizeof(void *), "game table size");
static_assert(offsetof(DLL_FUNCTIONS, pfnStartFrame) == 25 * sizeof(void *), "pfnStartFrame index");
static_assert(offsetof(DLL_FUNCTIONS, pfnInconsistentFile) == 48 * sizeof(void *), "pfnInconsistentFile index");
static_assert(sizeof(NEW_DLL_FUNCTIONS) == 5 * sizeof(void *), "extended table size");
// Three floats and nothing else; a virtual function or an extra member in Vector would shift each
// record that contains one.
static_assert(sizeof(Vector) == 12, "vector size");
static_assert(sizeof(usercmd_t) == 52, "usercmd_t size");
static_assert(offsetof(usercmd_t, buttons) == 30 && offsetof(usercmd_t, weaponselect) == 33, "usercmd_t fields");
static_assert(sizeof(clientdata_t) == 476, "clientdata_t size");
#if defined(__i386__) || defined(_M_IX86)
// Fixed numbers are needed here because pointer width and alignment change the size, so each
// platform has its own set.
static_assert(sizeof(entvars_t) == 676, "entvars_t size (i386)");
static_assert(sizeof(edict_t) == 804, "edict_t size (i386)");
// The 804 bytes above are these 128 plus the 676 of entvars_t.
static_assert(offsetof(edict_t, v) == 128, "edict_t v offset (i386)");
static_assert(sizeof(globalvars_t) == 172, "globalvars_t size (i386)");
static_assert(sizeof(TraceResult) == 56, "TraceResult size (i386)");
static_assert(sizeof(cvar_t) == 20, "cvar_t size (i386)");
static_assert(sizeof(KeyValueData) == 16, "KeyValueData size (i386)");
static_assert(sizeof(enginefuncs_t) == 636, "enginefuncs_t size (i386)");
static_assert(offsetof(enginefuncs_t, pfnPEntityOfEntIndexAllEntities) == 632, "last engine entry (i386)");
#elif defined(__x86_64__) || defined(_M_X64)
static_assert(sizeof(entvars_t) == 720, "entvars_t size (x86_64)");
// Likewise 144 bytes before v plus 720 of entvars_t.
static_assert(sizeof(edict_t) == 864, "edict_t size (x86_64)");
static_assert(offsetof(edict_t, v) == 144, "edict_t v offset (x86_64)");
static_assert(sizeof(TraceResult) == 64, "TraceResult size (x86_64)");
// Three 8-byte pointers plus an int and a float give 32 with no padding.
static_assert(sizeof(cvar_t) == 32, "cvar_t size (x86_64)");
static_assert(sizeof(enginefuncs_t) == 1272, "enginefuncs_t size (x86_64)");
static_assert(offsetof(enginefuncs_t, pfnPEntityOfEntIndexAllEntities) == 1264, "last engine entry (x86_64)");
#endif

// The running library's links to both sides, set once at start-up. Every call
// of the system to the engine goes through engine_funcs, every call to the
// game module through module_funcs.
extern enginefuncs_t engine_funcs;
// Entries can be null when the module leaves them out; level.cpp tests each one before calling it.
extern DLL_FUNCTIONS module_funcs;
// Owned by the engine. The deathmatch test in level.cpp allows for it being null.
extern globalvars_t *gpGlobals;
// The running game module, fixed at start-up; 0 when the directory is unknown.
extern int32_t mod_id;

constexpr int32_t MOD_NONE = 0;
constexpr int32_t MOD_VALVE = 1;
// With this value level.cpp reads goals, backpacks, team limits and team spawn points from the map
// keys; MOD_GEARBOX reads just its own detection entity.
constexpr int32_t MOD_TFC = 2;
constexpr int32_t MOD_VELMORA = 3;
constexpr int32_t MOD_GEARBOX = 4;
constexpr int32_t MOD_FRONTLINE = 5;
constexpr int32_t MOD_HOLYWARS = 6;
constexpr int32_t MOD_DMC = 7;

// Exported entry points carry this mark; everything else stays hidden.
#if defined(_WIN32)
#define ZORV_EXPORT __declspec(dllexport)
#else
// Takes effect when the library is built with hidden visibility as the default; the mark then
// exposes single functions for the engine to find by name.
#define ZORV_EXPORT __attribute__((visibility("default")))
#endif
