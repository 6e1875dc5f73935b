// The end of a living bot's frame: the waypoint it stands on shapes its
// speed and buttons, then pauses, strafing, ducking, the tfc medic call and
// backing off from grenades, and finally the one player move of the frame.
#include <cmath>

#include "bot/bot.h"
#include "navigation/navigation.h"
#include "server/server.h"
#include "util/util.h"
#include "waypoints/waypoints.h"

namespace {

// Doors, engineer build spots and the walk to a sniper spot go at a third
// of the full speed.
constexpr float SLOW_DIVISOR = 3.0f;

// At the top of a ladder: near the waypoint the bot creeps, a little
// farther it walks slowly; wall avoidance rests while it uses the ladder.
constexpr float LADDER_TOP_CLOSE = 20.0f;
constexpr float LADDER_TOP_NEAR = 100.0f;
constexpr float LADDER_TOP_CLOSE_SPEED = 20.0f;
constexpr float LADDER_TOP_NEAR_SPEED = 50.0f;
constexpr float LADDER_WALL_REST = 5.0f;
constexpr int LADDER_DOWN = 2;

// Sniper spots: reached within this distance; the view turns to the aiming
// spot give or take 15 degrees, every 3 to 5 s.
constexpr float SNIPER_REACHED = 40.0f;
constexpr int SNIPER_LOOK_JITTER = 30;
constexpr float SNIPER_LOOK_LOW = 3.0f;
constexpr float SNIPER_LOOK_HIGH = 5.0f;

// Strafing: a new side factor of magnitude 0.5..1 every 0.1..1 s.
constexpr float STRAFE_TIME_LOW = 0.1f;
constexpr float STRAFE_TIME_HIGH = 1.0f;
constexpr float STRAFE_LOW = 0.5f;
constexpr float STRAFE_HIGH = 1.0f;

// Medic calls: hurt with a medic in sight, or badly hurt without one.
constexpr float SAVEME_CHECK_INTERVAL = 0.1f;
constexpr float SAVEME_HURT = 0.5f;
constexpr float SAVEME_BADLY_HURT = 0.2f;
constexpr int SAVEME_MEDIC_BELOW = 51;
constexpr int SAVEME_ALONE_BELOW = 21;
constexpr float SAVEME_WAIT = 3.0f;
constexpr float SAVEME_ALONE_INTERVAL = 10.0f;

// Grenades: danger is looked for every 0.1 s and avoided for 1 s after the
// last sighting; after letting its own go the bot backs off for 5 s.
constexpr float DANGER_CHECK_INTERVAL = 0.1f;
constexpr float DANGER_BACK_OFF = 1.0f;
constexpr float THROW_BACK_OFF = 5.0f;

int RandomLong(int low, int high) { return engine_funcs.pfnRandomLong(low, high); }
float RandomFloat(float low, float high) { return engine_funcs.pfnRandomFloat(low, high); }

void FaceIdealYawAlong(edict_t *pEdict, const Vector &direction, float extra)
{
    pEdict->v.ideal_yaw = UTIL_AnglesOf(direction).y + extra;
    NormalizeIdealYaw(pEdict);
}

void AtLadderWaypoint(BotRecord *pBot, float now)
{
    const edict_t *pEdict = pBot->edict;
    if (!pBot->waypoint_top_of_ladder || pEdict->v.movetype == MOVETYPE_FLY) {
        pBot->dont_avoid_wall_time = now + LADDER_WALL_REST;
        pBot->waypoint_top_of_ladder = 0;
        return;
    }
    // At the top, about to climb down: step back off a ledge, else walk
    // slowly onto the ladder.
    if (!(pEdict->v.flags & FL_ONGROUND)) {
        pBot->move_speed = -pBot->max_speed;
    } else {
        float distance = (pEdict->v.origin - pBot->waypoint_origin).Length();
        if (distance <= LADDER_TOP_CLOSE)
            pBot->move_speed = LADDER_TOP_CLOSE_SPEED;
        else if (distance <= LADDER_TOP_NEAR)
            pBot->move_speed = LADDER_TOP_NEAR_SPEED;
    }
    pBot->ladder_dir = LADDER_DOWN;
}

bool SnipesHere(const BotRecord *pBot)
{
    if (!UTIL_IsNull(pBot->enemy))
        return false;
    return mod_id != MOD_TFC || pBot->edict->v.playerclass == TFC_CLASS_SNIPER;
}

void FinishMove(BotRecord *pBot, float side_speed)
{
    edict_t *pEdict = pBot->edict;
    pEdict->v.v_angle.z = 0.0f;
    pEdict->v.angles = Vector(-pEdict->v.v_angle.x / 3.0f, pEdict->v.v_angle.y, 0.0f);
    pBot->prev_speed = pBot->move_speed;
    BotSendPlayerMove(pBot, side_speed);
}

// Walks to a sniper spot (true: the frame has ended), or looks out from it.
bool AtSniperWaypoint(BotRecord *pBot, const waypoint_t &spot, float now)
{
    edict_t *pEdict = pBot->edict;
    if ((pEdict->v.origin - spot.origin).Length() > SNIPER_REACHED) {
        FaceIdealYawAlong(pEdict, spot.origin - pEdict->v.origin, 0.0f);
        pBot->move_speed = pBot->max_speed / SLOW_DIVISOR;
        pBot->sniper_look_time = 0.0f;
        FinishMove(pBot, 0.0f);
        return true;
    }
    if (pBot->sniper_look_time <= now) {
        int aim = WaypointNearestAimingSpot(spot.origin);
        if (aim >= 0 && aim < num_waypoints) {
            float jitter = static_cast<float>(RandomLong(0, SNIPER_LOOK_JITTER) - SNIPER_LOOK_JITTER / 2);
            FaceIdealYawAlong(pEdict, waypoints[aim].origin - spot.origin, jitter);
        }
        pBot->sniper_look_time = now + RandomFloat(SNIPER_LOOK_LOW, SNIPER_LOOK_HIGH);
    }
    return false;
}

// True when the frame has ended (on the way to a sniper spot).
bool ReactToWaypoint(BotRecord *pBot, float now)
{
    int index = pBot->curr_waypoint;
    if (index < 0 || index >= num_waypoints)
        return false;
    const waypoint_t &waypoint = waypoints[index];
    edict_t *pEdict = pBot->edict;
    if (waypoint.flags & WPF_DOOR)
        pBot->move_speed = pBot->max_speed / SLOW_DIVISOR;
    if (waypoint.flags & WPF_LADDER)
        AtLadderWaypoint(pBot, now);
    if (waypoint.flags & WPF_CROUCH)
        pEdict->v.button |= IN_DUCK;
    if ((waypoint.flags & WPF_SNIPER) && SnipesHere(pBot) && AtSniperWaypoint(pBot, waypoint, now))
        return true;
    bool own_build_spot = pBot->waypoint_goal == index && pEdict->v.playerclass == TFC_CLASS_ENGINEER;
    if ((waypoint.flags & WPF_SENTRYGUN) && own_build_spot)
        pBot->move_speed = pBot->max_speed / SLOW_DIVISOR;
    if ((waypoint.flags & WPF_DISPENSER) && own_build_spot)
        pBot->move_speed = pBot->max_speed / SLOW_DIVISOR;
    return false;
}

void DrawStrafe(BotRecord *pBot, float now)
{
    if (!(pBot->strafe_time < now))
        return;
    pBot->strafe_time = now + RandomFloat(STRAFE_TIME_LOW, STRAFE_TIME_HIGH);
    if (RandomLong(1, 100) > pBot->strafe_percent)
        pBot->strafe_dir = 0.0f;
    else if (RandomLong(1, 100) < 51)
        pBot->strafe_dir = -RandomFloat(STRAFE_LOW, STRAFE_HIGH);
    else
        pBot->strafe_dir = RandomFloat(STRAFE_LOW, STRAFE_HIGH);
}

void CallMedic(BotRecord *pBot, float now)
{
    edict_t *pEdict = pBot->edict;
    if (mod_id != MOD_TFC || pEdict->v.playerclass == TFC_CLASS_MEDIC || !(pBot->saveme_check_time <= now))
        return;
    pBot->saveme_check_time = now + SAVEME_CHECK_INTERVAL;
    // A player without a maximum health (not yet set by the game) is not hurt.
    float health = pEdict->v.max_health > 0.0f ? pEdict->v.health / pEdict->v.max_health : 1.0f;
    if (health < SAVEME_HURT && BotMedicNear(pBot)) {
        if (RandomLong(1, 100) < SAVEME_MEDIC_BELOW) {
            FakeClientCommand(pEdict, "saveme", nullptr, nullptr);
            pBot->saveme_wait_until = now + SAVEME_WAIT;
        }
        pBot->saveme_check_time = now + SAVEME_WAIT;
    } else if (health < SAVEME_BADLY_HURT && RandomLong(1, 100) < SAVEME_ALONE_BELOW &&
               pBot->next_saveme_time <= now) {
        FakeClientCommand(pEdict, "saveme", nullptr, nullptr);
        pBot->next_saveme_time = now + SAVEME_ALONE_INTERVAL;
    }
}

void WatchForDanger(BotRecord *pBot, float now)
{
    if (!(pBot->danger_check_time <= now))
        return;
    pBot->danger_check_time = now + DANGER_CHECK_INTERVAL;
    if (BotDangerNear(pBot))
        pBot->danger_seen_time = now;
}

// Holds still while its own grenade is primed, backs off after letting it
// go and from a grenade seen near. A bot that has thrown nothing (time -1)
// or seen nothing (time 0) has nothing to back off from, whatever the
// server's time.
void BackOffFromGrenades(BotRecord *pBot, float now)
{
    bool thrown = pBot->grenade_throw_time >= 0.0f;
    bool seen = pBot->danger_seen_time > 0.0f;
    if (thrown && now < pBot->grenade_throw_time)
        pBot->move_speed = 0.0f;
    else if (thrown && now < pBot->grenade_throw_time + THROW_BACK_OFF)
        pBot->move_speed = -pBot->move_speed;
    else if (seen && now < pBot->danger_seen_time + DANGER_BACK_OFF)
        pBot->move_speed = -pBot->move_speed;
}

}  // namespace

void BotSendPlayerMove(BotRecord *pBot, float side_speed)
{
    edict_t *pEdict = pBot->edict;
    // The move's forward way, for the stuck rule's next sample.
    float seconds = static_cast<float>(static_cast<byte>(pBot->msec_value)) / 1000.0f;
    pBot->sample_asked += std::fabs(pBot->move_speed) * seconds;
    engine_funcs.pfnRunPlayerMove(pEdict, pEdict->v.v_angle, pBot->move_speed, side_speed, 0.0f,
                                  static_cast<unsigned short>(pEdict->v.button), 0,
                                  static_cast<byte>(pBot->msec_value));
    // Some engines run the module's player thinks inside the move, so a
    // respawn there rewrites the flags after the think step set them; a level
    // change between frames would then leave the bot behind.
    pEdict->v.flags |= FL_FAKECLIENT;
}

void BotThinkEnd(BotRecord *pBot)
{
    float now = gpGlobals->time;
    if (ReactToWaypoint(pBot, now))
        return;
    if (now < pBot->pause_time)
        pBot->move_speed = 0.0f;
    DrawStrafe(pBot, now);
    if (now < pBot->duck_time)
        pBot->edict->v.button |= IN_DUCK;
    CallMedic(pBot, now);
    if (now < pBot->saveme_wait_until) {
        pBot->move_speed = 0.0f;
        pBot->strafe_dir = 0.0f;
    }
    WatchForDanger(pBot, now);
    BackOffFromGrenades(pBot, now);
    FinishMove(pBot, pBot->move_speed / 2.0f * pBot->strafe_dir);
}
