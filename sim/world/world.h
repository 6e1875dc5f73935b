// The stand-in engine's physical world: a level read from our text format,
// made of axis-aligned boxes (static solids, contents volumes and brush
// entities that can move), with the geometry queries the engine answers
// (line and hull traces, point contents, free space), one client command of
// player movement, and the movers (doors, lifts, buttons) advanced frame by
// frame. It knows nothing of the engine's entity table: the engine passes in
// plain boxes for entities and maps brush indices to its entities itself.
// Everything here is deterministic: no clock, no randomness, fixed orders.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "util/engine.h"

// Level-file limits; longer or more is reported as an error.
constexpr int SIM_LEVEL_MAX_LINE = 4096;        // bytes per line
constexpr int SIM_LEVEL_MAX_CONSTRUCTS = 4096;  // solids, volumes, brushes and entities together
constexpr int SIM_LEVEL_MAX_KEYS = 64;          // keys per entity
constexpr int SIM_LEVEL_MAX_KEY = 63;           // characters of a key or class name
constexpr int SIM_LEVEL_MAX_VALUE = 1023;       // characters of a value
constexpr int SIM_LEVEL_MAX_ERRORS = 32;        // messages kept; reading stops after that
constexpr long SIM_LEVEL_MAX_FILE = 4 * 1024 * 1024;
// Every coordinate of a level lies within +-SIM_WORLD_LIMIT.
constexpr float SIM_WORLD_LIMIT = 32768.0f;

// Distance kept between a trace's end and the surface it hit, so that the
// next trace from there does not start inside.
constexpr float SIM_DIST_EPSILON = 0.03125f;

// Player geometry: hull corners relative to origin and eye heights.
constexpr float SIM_STAND_HALF_HEIGHT = 36.0f;
constexpr float SIM_DUCK_HALF_HEIGHT = 18.0f;
constexpr float SIM_HULL_HALF_WIDTH = 16.0f;
constexpr float SIM_STAND_VIEW_HEIGHT = 28.0f;
constexpr float SIM_DUCK_VIEW_HEIGHT = 12.0f;

// A key and its value as written in the level.
struct SimKeyValue {
    std::string key;
    std::string value;
};

// An axis-aligned box in world coordinates, mins below maxs on every axis.
struct SimBox {
    Vector mins;
    Vector maxs;
};

// A box of the level's static geometry; contents CONTENTS_SOLID or CONTENTS_SKY.
struct SimSolid {
    SimBox box;
    int contents;
    int line;
};

// A contents volume of the level: CONTENTS_WATER, CONTENTS_SLIME,
// CONTENTS_LAVA or CONTENTS_LADDER. Volumes never block movement or traces.
struct SimVolume {
    SimBox box;
    int contents;
    int line;
};

enum SimMoverKind {
    SIM_MOVER_NONE = 0,
    SIM_MOVER_DOOR = 1,    // func_door: slides open, back after its wait
    SIM_MOVER_PLAT = 2,    // func_plat: rises by its height, down after its wait
    SIM_MOVER_BUTTON = 3,  // func_button: fires its target, ready again after its wait
};

enum SimMoverState {
    SIM_MOVER_AT_REST = 0,  // closed, at the bottom, or a button ready to press
    SIM_MOVER_OPENING = 1,  // moving towards the open end (up for a lift)
    SIM_MOVER_OPEN = 2,     // at the open end, waiting; a pressed button
    SIM_MOVER_CLOSING = 3,  // moving back to rest
};

// Movement state of a brush: offset = dir * position.
struct SimMover {
    int kind;          // SimMoverKind
    int state;         // SimMoverState
    Vector dir;        // unit direction from rest to open
    float distance;    // travel from rest to open, units
    float speed;       // units per second
    float wait;        // seconds at the open end before returning; below 0 stays open
    float position;    // units travelled from rest, 0..distance
    float wait_left;   // seconds left at the open end (or until a button is ready)
};

// A brush entity: a box with a class and keys. Its current box is its rest
// box moved by offset; the engine may also change solid (a broken
// func_breakable) and sets entity to the index of the entity it spawned.
struct SimBrush {
    std::string classname;
    std::string targetname;
    std::string target;
    std::vector<SimKeyValue> keys;  // every key as written, classname not among them
    SimBox rest;
    Vector offset;      // current displacement from the rest box
    Vector moved;       // displacement of the last SimMoversAdvance
    bool solid;         // blocks movement and traces
    bool glass;         // a trace asked to ignore glass passes it (rendermode set)
    bool usable;        // answers a player's use
    int contents;       // CONTENTS_SOLID, or a volume's contents for a volume brush
    SimMover mover;
    int entity;         // the engine's entity for it; -1 until the engine sets it
    int line;
};

// A point entity: class and keys ("origin", "angles", "team_no", ...).
struct SimPointEntity {
    std::string classname;
    std::vector<SimKeyValue> keys;  // as written, classname not among them
    int line;
};

// What a brush class is: whether it blocks, its contents, its mover and
// whether a player can use it.
struct SimBrushClass {
    const char *classname;
    bool solid;
    int contents;   // CONTENTS_SOLID for solid classes, a volume's contents otherwise
    int mover;      // SimMoverKind
    bool usable;
};

// The brush classes with a behaviour of their own (world_data.cpp); any
// other class is a plain solid brush like func_wall.
extern const SimBrushClass sim_brush_classes[];
extern const int sim_brush_class_count;
// The table row of a class, or null for a class not in the table.
const SimBrushClass *SimBrushClassFind(const char *classname);

// A whole level.
struct SimWorld {
    std::string name;                     // the name it was read under
    std::vector<SimKeyValue> world_keys;  // the worldspawn keys
    std::vector<SimSolid> solids;
    std::vector<SimVolume> volumes;
    std::vector<SimBrush> brushes;
    std::vector<SimPointEntity> points;
};

// Reads a level from text (length bytes, which may hold anything). On
// malformed lines it answers false and appends one message per line,
// "<name> line <n>: <what>", to errors (at most SIM_LEVEL_MAX_ERRORS); the
// world then holds the well-formed constructs. world is cleared first.
bool SimLevelParse(const char *text, size_t length, const char *name, SimWorld *world,
                   std::vector<std::string> *errors);
// Reads a level file; a missing, unreadable or oversized file is one error.
// The world's name is the file name without folder and extension.
bool SimLevelLoad(const char *path, SimWorld *world, std::vector<std::string> *errors);
// Value of a key in a list, or null when it is absent.
const char *SimKeyFind(const std::vector<SimKeyValue> &keys, const char *key);
// Reads "x y z" (three numbers, nothing else); false when malformed.
bool SimParseVector(const char *text, Vector *out);

// The current box of a brush (rest box plus offset).
SimBox SimBrushBox(const SimBrush &brush);
// The box of the whole level: every solid, volume and brush at rest.
SimBox SimWorldBounds(const SimWorld &world);

// What a trace hit.
enum SimHitKind {
    SIM_HIT_NONE = 0,
    SIM_HIT_SOLID = 1,   // world.solids[index]
    SIM_HIT_BRUSH = 2,   // world.brushes[index]
    SIM_HIT_BOX = 3,     // filter.boxes[index]
};

// An entity's bounding box passed in by the engine (players, monsters).
struct SimEntityBox {
    SimBox box;
    int id;   // the engine's own number for it
};

// What a trace tests besides the level's solids.
struct SimTraceFilter {
    bool ignore_glass = false;            // glass brushes are passed through
    int skip_brush = -1;                  // this brush is never hit
    const SimEntityBox *boxes = nullptr;  // entity boxes that block as well
    int box_count = 0;
};

// The answer of a trace. When the start lies inside something, start_solid
// is set and that box is reported as hit (unless something else is hit on
// the way); when the whole segment lies in it, all_solid is set too and
// fraction is 0. A box the start lies in does not stop the trace. Of boxes
// hit at exactly the same fraction, a brush or entity box is reported
// before the static geometry.
struct SimTrace {
    bool all_solid;
    bool start_solid;
    float fraction;        // 1 when nothing was hit
    Vector end_pos;        // start + (end - start) * fraction
    Vector plane_normal;   // of the surface hit; zero when nothing was
    float plane_dist;      // plane_normal . point on the plane
    int hit_kind;          // SimHitKind
    int hit_index;         // index within the kind's list; -1 with SIM_HIT_NONE
};

// A point moving from start to end against the solid geometry.
SimTrace SimTraceLine(const SimWorld &world, const Vector &start, const Vector &end,
                      const SimTraceFilter &filter);
// A box (mins..maxs around the moving point) swept from start to end.
SimTrace SimTraceHull(const SimWorld &world, const Vector &start, const Vector &end, const Vector &mins,
                      const Vector &maxs, const SimTraceFilter &filter);
// Contents at a point as pfnPointContents answers: CONTENTS_SOLID or
// CONTENTS_SKY inside the static geometry, else lava, slime or water (in
// that order of precedence) inside a volume, else CONTENTS_EMPTY. Brush
// entities are not part of it, except volume brushes; ladders answer empty.
int SimPointContents(const SimWorld &world, const Vector &point);
// True when a box (absolute corners) overlaps nothing solid.
bool SimBoxFree(const SimWorld &world, const Vector &mins, const Vector &maxs, const SimTraceFilter &filter);
// True when a box overlaps a ladder volume or a func_ladder brush.
bool SimBoxInLadder(const SimWorld &world, const Vector &mins, const Vector &maxs);
// Fills an engine trace record from a trace, all but pHit (left null).
void SimTraceToResult(const SimTrace &trace, TraceResult *out);

// Player hull corners relative to origin.
Vector SimHullMins(bool ducked);
Vector SimHullMaxs(bool ducked);

// Movement constants, as the engine's server variables set them.
struct SimMoveVars {
    float maxspeed = 320.0f;       // the client's maximum speed (sv_maxspeed)
    float gravity = 800.0f;        // sv_gravity
    float friction = 4.0f;         // sv_friction
    float accelerate = 10.0f;      // sv_accelerate
    float airaccelerate = 10.0f;   // sv_airaccelerate
    float stopspeed = 100.0f;      // sv_stopspeed
    float stepsize = 18.0f;        // sv_stepsize
    float jump_speed = 271.3f;     // upward speed of a jump: rises 46 units, so 45 is the highest ledge
    float climb_speed = 200.0f;    // top speed on a ladder
    float sink_speed = 60.0f;      // drift down in water with no input
    float swim_up_speed = 100.0f;  // upward speed of a jump in water
};

// A player's movement state, read and written by SimPlayerMove.
struct SimPlayerState {
    Vector origin;
    Vector velocity;
    Vector v_angle;
    Vector view_ofs;
    int flags = 0;          // FL_ONGROUND, FL_DUCKING and FL_INWATER are kept here
    int movetype = MOVETYPE_WALK;   // MOVETYPE_WALK, MOVETYPE_FLY on a ladder, MOVETYPE_NOCLIP
    int waterlevel = 0;     // 0 dry, 1 feet, 2 waist, 3 eyes under
    int watertype = CONTENTS_EMPTY;
    int oldbuttons = 0;     // the previous command's buttons (a jump needs a fresh press)
    int ground_kind = SIM_HIT_NONE;  // what the player stands on (SimHitKind)
    int ground_index = -1;
};

// One client command.
struct SimUserCmd {
    Vector viewangles;
    float forwardmove = 0.0f;
    float sidemove = 0.0f;
    float upmove = 0.0f;
    int buttons = 0;
    int msec = 0;   // 0..255, as a command carries it
};

constexpr int SIM_MAX_TOUCHES = 8;

// What a move ran into, each at most once, in the order met.
struct SimTouches {
    int count = 0;
    int kind[SIM_MAX_TOUCHES] = {};
    int index[SIM_MAX_TOUCHES] = {};
};

// Runs one client command: view angles and buttons taken over, speeds
// clipped to maxspeed, then ladder, duck, water, jump, walk, fall, swim or
// climb, and the new ground and water state. touches may be null. Other
// players block when the engine passes their boxes in filter.
void SimPlayerMove(const SimWorld &world, const SimTraceFilter &filter, const SimMoveVars &vars,
                   const SimUserCmd &cmd, SimPlayerState *state, SimTouches *touches);
// The brush a player stands on, or -1.
int SimPlayerGroundBrush(const SimPlayerState &state);

// A player as the movers see it: pushed or carried by a moving brush.
struct SimRider {
    Vector origin;
    Vector mins;          // hull relative to origin
    Vector maxs;
    int ground_brush;     // the brush it stands on, or -1
};

// Advances every mover by frametime seconds, in brush order: doors and
// lifts travel and wait, untargeted lifts start when a rider stands on them
// (and stay up while one does), untargeted doors open when a rider touches
// them, and riders standing on or pushed by a moving brush move with it,
// stopping at whatever they meet and kept SIM_DIST_EPSILON clear of the
// brush. A brush that would squeeze a rider stays where it was this frame,
// and a closing one opens again. Each brush's moved holds its displacement.
void SimMoversAdvance(SimWorld *world, float frametime, SimRider *riders, int rider_count);
// Fires every brush whose targetname is name (as a button's target does);
// answers how many there were.
int SimWorldFire(SimWorld *world, const char *name);
// Activates one brush as a fired target does: a door opens (or closes when
// it stays open), a lift goes up (or down from the top), a func_wall_toggle
// turns solid or not, a button is pressed. False when nothing happened.
bool SimBrushActivate(SimWorld *world, int brush);
// A player's use of a brush: presses a button, opens an untargeted door;
// chargers answer true and leave the charging to the caller. False when the
// brush does not answer use now.
bool SimBrushUse(SimWorld *world, int brush);
// The usable brush a player at eyes looking along forward (a unit vector)
// would use: within 64 units, the one looked at most directly; -1 none.
int SimFindUsable(const SimWorld &world, const Vector &eyes, const Vector &forward);
