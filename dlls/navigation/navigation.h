// Navigation: which point a bot heads for (its current waypoint, goals by
// game module, routes and wandering) and the local movement skills that get
// it there (turning, wall and drop probes, ladders, water, lifts, following
// a player). The think step calls these; everything a bot remembers lives in
// its record.
#pragma once

#include "bot/bot.h"
#include "util/engine.h"

// Goal choice and waypoint following.

// Keeps the bot's current waypoint, notices arrival, acts on the arrival's
// tags, picks goals by module and steps along routes or wanders; sets the
// ideal angles toward the waypoint. False when no waypoint can be found
// (then curr_waypoint is -1).
bool BotSeekWaypoint(BotRecord *pBot);

// Moves the bot on to a neighbour of its current waypoint that is not in its
// recent history, mostly the nearest. False when none qualifies.
bool BotPickNextWaypoint(BotRecord *pBot);

// The team that waypoint queries and routes use for this bot: the side in
// frontline, the player's team in a team game, -1 otherwise.
int BotNavigationTeam(BotRecord *pBot);

// Movement and obstacles.

// Stuck: moved at most this far since the last sample although the last
// move asked for at least this speed.
constexpr float STUCK_MOVED = 1.0f;
constexpr float STUCK_SPEED = 1.0f;
// The think step measures the bot's motion this often (seconds). On the
// frames between two samples the moved distance it passes on is
// MOVED_UNKNOWN, which never counts as stuck.
constexpr float MOVE_SAMPLE_INTERVAL = 0.2f;
constexpr float MOVED_UNKNOWN = 2.0f;

// Bring the entity's ideal_yaw (idealpitch) into -180..180 (one step of 360).
void NormalizeIdealYaw(edict_t *pEdict);
void NormalizeIdealPitch(edict_t *pEdict);

// Turn the view toward the ideal yaw (pitch) by at most speed (degrees per
// second) times the bot's frame time; answers the difference before the turn.
float BotTurnYaw(BotRecord *pBot, float speed);
float BotTurnPitch(BotRecord *pBot, float speed);

// A wall 20 units ahead on both front corners.
bool BotObstacleAhead(BotRecord *pBot);
// Something within 40 units straight ahead at eye or origin height; the last
// trace goes back in tr.
bool BotWallAhead(BotRecord *pBot, TraceResult *tr);
// Sets ideal_yaw along the surface that tr hit (reverse: the normal turned).
void BotTurnFromWall(BotRecord *pBot, const TraceResult *tr, bool reverse);
// A wall within 40 units on that side; the first sighting's time is kept in
// wall_on_left / wall_on_right.
bool BotWallOnLeft(BotRecord *pBot);
bool BotWallOnRight(BotRecord *pBot);
// The obstacle in front can be jumped onto / ducked under.
bool BotCanJumpObstacle(BotRecord *pBot);
bool BotCanDuckObstacle(BotRecord *pBot);
// Stops and turns by a random angle.
void BotRandomTurn(BotRecord *pBot);
// Turns away from a drop or lava ahead.
void BotAvoidDrop(BotRecord *pBot);
// A drop or lava under the way the bot looks or the way it is carried,
// within reach (up to a wall).
bool BotDropAhead(BotRecord *pBot, float reach);
// A fighting bot runs at its enemy whatever lies between: where a drop or
// lava is on its way within the reach of the drop check, it stands and
// fights instead.
void BotHoldAtDrop(BotRecord *pBot);
// How far a running jump carries a bot, the slide after landing included.
constexpr float JUMP_CARRY = 256.0f;
// Faces the ladder and climbs; moved is the distance since the last sample.
void BotClimbLadder(BotRecord *pBot, float moved);
// Under water: follows waypoints, else swims up and jumps out.
void BotSwimUp(BotRecord *pBot);
// Presses a lift's button, waits for the lift, then picks an exit.
void BotRideLift(BotRecord *pBot, float moved);
// Follows the player in user; false when there is none to follow.
bool BotFollowUser(BotRecord *pBot);
