// Constant data of waypoint following: the arrival radii by waypoint tag.
#include "navigation/bot_waypoints_internal.h"
#include "waypoints/waypoints.h"

// Tight spots are reached only close up; a jump needs the take-off point.
const ArrivalRadius arrival_radii[] = {
    {WPF_CROUCH, MOD_NONE, 20.0f},
    {WPF_JUMP, MOD_NONE, 25.0f},
    {WPF_SENTRYGUN, MOD_NONE, 20.0f},
    {WPF_DISPENSER, MOD_NONE, 20.0f},
    {WPF_LADDER, MOD_NONE, 20.0f},
    {WPF_FLAG_GOAL, MOD_FRONTLINE, 20.0f},
};
const int arrival_radius_count = sizeof(arrival_radii) / sizeof(arrival_radii[0]);
