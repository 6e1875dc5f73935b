// Shared by the waypoint-following files of navigation: the goal rules of
// each module, the arrival radii and the distances and times they use.
#pragma once

#include <cstdint>

#include "bot/bot.h"

// A current waypoint not reached this long after it was taken is dropped
// together with the goal.
constexpr float WAYPOINT_STALE_TIME = 5.0f;
// A new current waypoint is looked for this near the bot.
constexpr float WAYPOINT_SEEK_RANGE = 400.0f;
// After leaving a ladder the waypoint need only be in sight for this long.
constexpr float LADDER_LEAVE_TIME = 2.0f;
// A free flag counts when a waypoint lies this near it.
constexpr float FLAG_WAYPOINT_RANGE = 500.0f;
// Between two goal choices.
constexpr float GOAL_CHOICE_INTERVAL = 10.0f;
// A bot that had taken a route this near counts as having walked past.
constexpr float WALKED_PAST_DISTANCE = 1.0f;
// Sniper and defend waits, seconds.
constexpr float SNIPER_WAIT_LOW = 20.0f;
constexpr float SNIPER_WAIT_HIGH = 30.0f;
constexpr float DEFEND_WAIT_LOW = 30.0f;
constexpr float DEFEND_WAIT_HIGH = 45.0f;
// Wall avoidance stays off this long after passing a door.
constexpr float DOOR_PASS_TIME = 5.0f;
// An engineer's wish to build holds off waypoint following this long.
constexpr float BUILD_WISH_TIME = 5.0f;
// Under water: the way up is looked for this far, the exit waypoint this
// near the surface point, and the exit is kept this long.
constexpr float WATER_EXIT_HEIGHT = 100.0f;
constexpr float WATER_EXIT_RANGE = 100.0f;
constexpr float WATER_EXIT_TIME = 3.0f;
// frontline: a capture point this near the bot is faced on arrival; goals
// lie this near a capture point.
constexpr float CAPTURE_POINT_RANGE = 100.0f;
constexpr float CAPTURE_GOAL_RANGE = 100.0f;
constexpr float DEFEND_GOAL_RANGE = 800.0f;
// frontline: capture points considered for a goal.
constexpr int MAX_GOAL_CAPTURE_POINTS = 20;
// After a random pick among the nearest neighbours, the nearest is taken
// for this long.
constexpr float RANDOM_WAYPOINT_INTERVAL = 10.0f;

// tfc: the engineer's build ammunition: the primary ammunition of
// weapon_defs entry 4, at least this much for each building.
constexpr int TFC_BUILD_WEAPON = 4;
constexpr int32_t SENTRY_AMMO = 130;
constexpr int32_t DISPENSER_AMMO = 100;
constexpr int32_t SENTRY_LEVEL_TOP = 3;

// Arrival radius: the base, and the tags that replace it, in order (the
// last that applies wins); module 0 means every module.
constexpr float ARRIVAL_RADIUS = 50.0f;
constexpr float WATER_EXIT_ARRIVAL_RADIUS = 20.0f;
struct ArrivalRadius {
    uint32_t flag;
    int32_t module;
    float radius;
};
extern const ArrivalRadius arrival_radii[];
extern const int arrival_radius_count;

// A tfc engineer's build ammunition (0 when weapon entry 4 names none).
int32_t BotBuildAmmo(const BotRecord *pBot);
// Sets waypoint_goal by the running module's goal rules (it may stay -1);
// team is the bot's navigation team.
void BotChooseGoal(BotRecord *pBot, int team);
// A waypoint index inside the store and not deleted.
bool BotWaypointUsable(int index);
