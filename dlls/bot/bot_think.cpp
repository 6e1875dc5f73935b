// One bot's frame: a fixed sequence of stages, each a short function. A
// stage may end the frame early; every path ends with exactly one player
// move. Later stages override the speed and buttons that earlier ones set.
// Everything the bot remembers between frames lives in its record; the
// frame's own scratch values live in a BotFrame on the stack.
#include <cstring>

#include "bot/bot.h"
#include "combat/combat.h"
#include "navigation/navigation.h"
#include "server/server.h"
#include "util/util.h"
#include "waypoints/waypoints.h"

namespace {

// The engine runs about this many milliseconds of movement per half second
// of think calls; the value sent is kept within 1..100.
constexpr float MSEC_WINDOW = 0.5f;
constexpr float MSEC_PER_WINDOW = 450.0f;
constexpr float MSEC_LOW = 1.0f;
constexpr float MSEC_HIGH = 100.0f;

// Chat: a whine needs a life of this length; lines are considered this often.
constexpr float WHINE_MIN_LIFE = 15.0f;
constexpr float CHAT_INTERVAL = 30.0f;

// A waiting bot looks about its base yaw, this far to each side, at half its
// turning speed, picking a new direction every 0.5 to 2 s.
constexpr float LOOK_AROUND_LOW = 0.5f;
constexpr float LOOK_AROUND_HIGH = 2.0f;
constexpr float LOOK_AROUND_SPREAD = 60.0f;
constexpr float WARMUP_WAYPOINT_RANGE = 400.0f;

// Senses and timers.
constexpr float HEAR_INTERVAL = 1.0f;
constexpr float HEAR_AFTER_HEARD = 30.0f;
constexpr float EDGE_CHECK_INTERVAL = 0.05f;
constexpr float ITEM_INTERVAL = 0.1f;
constexpr float ITEM_RETRY = 0.5f;

// Turning slows the walk: standing from 45 degrees off, a quarter of the
// speed from 30, a third from 20.
constexpr float TURN_STOP = 45.0f;
constexpr float TURN_QUARTER = 30.0f;
constexpr float TURN_THIRD = 20.0f;

// tfc flag carriers look for enemies this rarely, and then with this chance.
constexpr float CARRIER_SEARCH_INTERVAL = 5.0f;
constexpr int CARRIER_SEARCH_BELOW = 41;

// Chargers are used this long at most; tripmines shot wait this long.
constexpr float CHARGER_USE_TIME = 10.0f;
constexpr float TRIPMINE_PAUSE = 0.5f;
constexpr float SPRAY_GIVE_UP = 3.0f;

// tfc engineers: buildings within this range of the spot count, builds are
// this far apart, the builder waits this long, and faces the spot this well.
constexpr float BUILDING_RANGE = 150.0f;
constexpr float BUILD_INTERVAL = 20.0f;
constexpr float SENTRY_BUILD_PAUSE = 5.0f;
constexpr float DISPENSER_BUILD_PAUSE = 3.0f;
constexpr float BUILD_FACING = 1.0f;
constexpr int BUILDING_STRIKES = 3;

// Walls and openings.
constexpr float WALL_TURN_HOLD = 1.0f;
constexpr float OPENING_AGE = 0.5f;
constexpr int OPENING_TURN_BELOW = 21;
constexpr int OPENING_TURN_LOW = 45;
constexpr int OPENING_TURN_HIGH = 60;
constexpr float HALF_TURN = 180.0f;

// Ladders: a climb is new after a second off the ladder; wall avoidance
// rests 2 s after it; a climb of 5 s ends with a random turn.
constexpr float LADDER_NEW_CLIMB = 1.0f;
constexpr float LADDER_WALL_REST = 2.0f;
constexpr float LADDER_TIMEOUT = 5.0f;
constexpr float LADDER_ITEM_REST = 2.0f;

// Stuck (STUCK_MOVED, STUCK_SPEED): the rest from wall probes and waypoints.
constexpr float STUCK_REST = 1.0f;
// Pressed: pushing against something, the engine slides a player along it
// rather than stopping him, so a bot that covered less than this share of
// the way its moves asked for since the last sample counts as stuck too
// (heading within 30 degrees of straight into it), once they asked for
// about a sixth of a second's walk (less may be the start of a walk, still
// speeding up). Ducking and swimming players go slower anyway.
constexpr float PRESSED_SHARE = 0.5f;
constexpr float PRESSED_MIN_ASKED = 48.0f;
// A jump out of being stuck flies about this long: a pause starting then
// would take away the forward speed that carries the bot onto the ledge.
constexpr float JUMP_FLIGHT = 1.0f;
constexpr float JUMP_INTERVAL = 2.0f;

// Pauses per skill index: chance in 1000 per frame, shortest and longest.
struct PauseRule {
    int chance;
    float shortest;
    float longest;
};
constexpr PauseRule PAUSE_RULES[5] = {
    {4, 0.2f, 0.5f}, {7, 0.5f, 1.0f}, {10, 0.7f, 1.3f}, {15, 1.0f, 1.7f}, {20, 1.2f, 2.0f},
};

// The frame's own values, shared by the stages of one call.
struct BotFrame {
    float now;
    float moved;      // distance since the last sample; MOVED_UNKNOWN between samples
    float asked;      // forward way the moves since the last sample asked for; 0 between samples
    float yaw_diff;   // yaw off the ideal before this frame's turn
};

int RandomLong(int low, int high) { return engine_funcs.pfnRandomLong(low, high); }
float RandomFloat(float low, float high) { return engine_funcs.pfnRandomFloat(low, high); }

bool OnLadder(const edict_t *pEdict) { return pEdict->v.movetype == MOVETYPE_FLY; }

void TurnIdealYawBy(edict_t *pEdict, float degrees)
{
    pEdict->v.ideal_yaw += degrees;
    NormalizeIdealYaw(pEdict);
}

void FaceIdealYawToward(edict_t *pEdict, const Vector &point)
{
    pEdict->v.ideal_yaw = UTIL_AnglesOf(point - pEdict->v.origin).y;
    NormalizeIdealYaw(pEdict);
}

// Stage 1: bookkeeping.

void MeasureFrameTime(BotRecord *pBot, float now)
{
    if (now < pBot->msec_window_end) {
        pBot->msec_count++;
    } else {
        pBot->msec_window_end = now + MSEC_WINDOW;
        if (pBot->msec_count > 0)
            pBot->msec_value = MSEC_PER_WINDOW / static_cast<float>(pBot->msec_count);
        pBot->msec_count = 0;
    }
    if (pBot->msec_value < MSEC_LOW)
        pBot->msec_value = MSEC_LOW;
    if (pBot->msec_value > MSEC_HIGH)
        pBot->msec_value = MSEC_HIGH;
    pBot->frame_time = pBot->msec_value / 1000.0f;
}

void StartFrame(BotRecord *pBot, float now)
{
    edict_t *pEdict = pBot->edict;
    // The module's respawn rewrites the player's flags, and engines tell
    // fake clients by this one (they drop only those at a level change).
    pEdict->v.flags |= FL_FAKECLIENT;
    if (pBot->name[0] == '\0')
        UTIL_CopyString(pBot->name, UTIL_StringOf(pEdict->v.netname));
    MeasureFrameTime(pBot, now);
    pEdict->v.button = 0;
    pBot->move_speed = 0.0f;
}

// Stage 3: a line prepared earlier is said once its time has come.

void SayPendingLine(BotRecord *pBot, float now)
{
    if (!pBot->say_pending || !(pBot->say_time < now))
        return;
    pBot->say_pending = 0;
    UTIL_SayAsPlayer(pBot->edict, false, pBot->say_text);
}

// Stage 4: dead.

bool IsDead(const edict_t *pEdict) { return pEdict->v.health < 1.0f || pEdict->v.deadflag != DEAD_NO; }

void MaybeWhine(BotRecord *pBot, float now)
{
    if (UTIL_IsNull(pBot->killer) || whine_line_count < 1 || !(pBot->spawn_time + WHINE_MIN_LIFE <= now))
        return;
    if (RandomLong(1, 100) > pBot->whine_percent)
        return;
    char killer_name[BOT_CHAT_NAME_SIZE];
    BotChatNameOf(killer_name, sizeof(killer_name), pBot->killer);
    BotPrepareLine(pBot, whine_lines, whine_line_count, recent_whine, killer_name);
}

void ThinkDead(BotRecord *pBot, float now)
{
    if (pBot->was_alive) {
        BotSpawnInit(pBot);
        pBot->was_alive = 0;
        MaybeWhine(pBot, now);
    }
    if (RandomLong(1, 100) > 50)
        pBot->edict->v.button |= IN_ATTACK;
}

// Stage 5: alive.

void NoteAlive(BotRecord *pBot, float now)
{
    if (chat_line_count > 0 && pBot->chat_time < now) {
        pBot->chat_time = now + CHAT_INTERVAL;
        if (RandomLong(1, 100) <= pBot->chat_percent)
            BotPrepareLine(pBot, chat_lines, chat_line_count, recent_chat, UTIL_StringOf(pBot->edict->v.netname));
    }
    if (!pBot->was_alive) {
        pBot->was_alive = 1;
        pBot->spawn_time = now;
    }
}

// Stage 6: waiting states. Each answers whether it holds the bot.

bool RoundOverHolds(BotRecord *pBot)
{
    if (!pBot->round_over)
        return false;
    if (pBot->warmup_state != 0) {
        pBot->round_over = 0;
        BotSpawnInit(pBot);
    }
    return true;
}

// Attackers wait for the warm-up to end near their nearest waypoint, looking
// the way it lies.
bool WarmupHolds(BotRecord *pBot, float now)
{
    if (pBot->warmup_state == 0 || pBot->is_defender != 0)
        return false;
    edict_t *pEdict = pBot->edict;
    if (pBot->curr_waypoint == -1) {
        int index = WaypointNearestVisible(pEdict, WARMUP_WAYPOINT_RANGE, pBot->is_defender);
        if (index < 0 || index >= num_waypoints) {
            pBot->look_base_yaw = pEdict->v.v_angle.y;
        } else {
            pBot->curr_waypoint = index;
            pBot->waypoint_time = now;
            pBot->look_base_yaw = UTIL_AnglesOf(waypoints[index].origin - pEdict->v.origin).y;
        }
    }
    return true;
}

void AnswerVote(BotRecord *pBot, float now)
{
    if (!pBot->vote_pending || !(pBot->vote_time <= now))
        return;
    pBot->vote_pending = 0;
    FakeClientCommand(pBot->edict, "vote_yes", nullptr, nullptr);
}

void LookAround(BotRecord *pBot, float now)
{
    edict_t *pEdict = pBot->edict;
    if (pBot->look_around_time <= now) {
        pBot->look_around_time = now + RandomFloat(LOOK_AROUND_LOW, LOOK_AROUND_HIGH);
        pEdict->v.ideal_yaw =
            pBot->look_base_yaw + RandomFloat(0.0f, LOOK_AROUND_SPREAD) - LOOK_AROUND_SPREAD / 2.0f;
        NormalizeIdealYaw(pEdict);
    }
    BotTurnYaw(pBot, pEdict->v.yaw_speed / 2.0f);
}

// True when the bot waits this frame (it has then turned and looked around).
bool ThinkWaiting(BotRecord *pBot, float now)
{
    bool hold = RoundOverHolds(pBot);
    if (WarmupHolds(pBot, now))
        hold = true;
    AnswerVote(pBot, now);
    if (now < pBot->blinded_until)
        hold = true;
    if (hold) {
        LookAround(pBot, now);
        return true;
    }
    pBot->look_base_yaw = pBot->edict->v.v_angle.y;
    return false;
}

// Stage 7: senses and motion sampling.

bool Hearable(const BotRecord *pBot, edict_t *pOther)
{
    if (!pOther || pOther->free || pOther == pBot->edict)
        return false;
    if (observer && !(pOther->v.flags & FL_FAKECLIENT))
        return false;
    return UTIL_IsAlive(pOther) && (pOther->v.flags & (FL_CLIENT | FL_FAKECLIENT));
}

void ListenForFootsteps(BotRecord *pBot, float now)
{
    if (!(pBot->hear_check_time <= now) || !UTIL_IsNull(pBot->enemy))
        return;
    pBot->hear_check_time = now + HEAR_INTERVAL;
    for (int i = 1; i <= gpGlobals->maxClients; i++) {
        edict_t *pOther = engine_funcs.pfnPEntityOfEntIndex(i);
        if (Hearable(pBot, pOther) && UTIL_HearFootsteps(pBot->edict, pOther))
            pBot->hear_check_time = now + HEAR_AFTER_HEARD;
    }
}

float SampleMovement(BotRecord *pBot, float now)
{
    if (now < pBot->prev_sample_time)
        return MOVED_UNKNOWN;
    const Vector &origin = pBot->edict->v.origin;
    float moved = (origin - pBot->prev_origin).Length();
    pBot->prev_origin = origin;
    pBot->prev_sample_time = now + MOVE_SAMPLE_INTERVAL;
    return moved;
}

// The way asked for since the last sample, taken on a frame that samples.
float TakeAskedWay(BotRecord *pBot, float now)
{
    if (now < pBot->prev_sample_time)
        return 0.0f;
    float asked = pBot->sample_asked;
    pBot->sample_asked = 0.0f;
    return asked;
}

void CheckEdge(BotRecord *pBot, float now)
{
    const edict_t *pEdict = pBot->edict;
    if (pEdict->v.waterlevel == 3 || !(pEdict->v.flags & FL_ONGROUND) || OnLadder(pEdict))
        return;
    if (!(pBot->edge_check_time < now))
        return;
    pBot->edge_check_time = now + EDGE_CHECK_INTERVAL;
    BotAvoidDrop(pBot);
}

// Turns toward the ideal angles; a bot far off its heading slows or stands.
// On a ladder and under water the view pitch is not turned to but set by
// the climb or the swim (60 degrees up or down), so it slows nobody there:
// a climber or swimmer without forward speed would never get anywhere.
void TurnAndSlow(BotRecord *pBot, BotFrame *frame)
{
    edict_t *pEdict = pBot->edict;
    float pitch_diff = BotTurnPitch(pBot, pEdict->v.pitch_speed);
    if (OnLadder(pEdict) || pEdict->v.waterlevel == 3)
        pitch_diff = 0.0f;
    frame->yaw_diff = BotTurnYaw(pBot, pEdict->v.yaw_speed);
    float worst = pitch_diff > frame->yaw_diff ? pitch_diff : frame->yaw_diff;
    if (worst >= TURN_STOP)
        pBot->move_speed = 0.0f;
    else if (worst >= TURN_QUARTER)
        pBot->move_speed /= 4.0f;
    else if (worst >= TURN_THIRD)
        pBot->move_speed /= 3.0f;
}

void ThinkSenses(BotRecord *pBot, BotFrame *frame)
{
    ListenForFootsteps(pBot, frame->now);
    pBot->move_speed = pBot->max_speed;
    frame->asked = TakeAskedWay(pBot, frame->now);
    frame->moved = SampleMovement(pBot, frame->now);
    CheckEdge(pBot, frame->now);
    TurnAndSlow(pBot, frame);
}

// Stage 8: the enemy.

void ChooseEnemy(BotRecord *pBot, float now)
{
    if (botdontshoot) {
        pBot->enemy = nullptr;
        return;
    }
    if (mod_id == MOD_TFC && pBot->carrying_flag) {
        if (!(pBot->find_enemy_time <= now))
            return;
        pBot->find_enemy_time = now + CARRIER_SEARCH_INTERVAL;
        if (RandomLong(1, 100) >= CARRIER_SEARCH_BELOW)
            return;
    }
    pBot->enemy = BotSearchEnemy(pBot);
}

// Stage 10: without an enemy.

void ThinkSpray(BotRecord *pBot, float now)
{
    edict_t *pEdict = pBot->edict;
    if (pBot->spray_logo && pBot->spray_logo_time + SPRAY_GIVE_UP < now) {
        pBot->spray_logo = 0;
        pEdict->v.idealpitch = 0.0f;
    }
    if (pBot->spray_logo)
        BotSprayAim(pBot);
    if (pEdict->v.waterlevel != 2 && pEdict->v.waterlevel != 3 && !pBot->spray_logo) {
        pEdict->v.idealpitch = 0.0f;
        pEdict->v.v_angle.x = 0.0f;
    }
}

void ThinkTripmine(BotRecord *pBot, float now)
{
    if (pBot->shoot_tripmine && BotAttackTripmine(pBot)) {
        pBot->see_tripmine = 0;
        pBot->shoot_tripmine = 0;
        pBot->pause_time = now + TRIPMINE_PAUSE;
        return;
    }
    TurnIdealYawBy(pBot->edict, HALF_TURN);
    pBot->see_tripmine = 0;
    pBot->move_speed = 0.0f;
}

// Holds USE on a charger until its time is up.
void ThinkCharger(BotRecord *pBot, bool8 *in_use, float use_time, float now)
{
    if (use_time + CHARGER_USE_TIME <= now) {
        *in_use = 0;
        pBot->find_item_time = now + ITEM_RETRY;
        return;
    }
    pBot->move_speed = 0.0f;
    pBot->edict->v.button = IN_USE;
}

void ThinkCapture(BotRecord *pBot, float now)
{
    const edict_t *pPoint = pBot->capture_point;
    bool taken = UTIL_IsNull(pPoint) || pPoint->v.skin != 1 - UTIL_PlayerTeam(pBot->edict);
    if (pBot->use_capture_time <= now || taken) {
        pBot->use_capture = 0;
        pBot->use_capture_time = 0.0f;
        pBot->find_item_time = now + ITEM_RETRY;
        return;
    }
    pBot->move_speed = 0.0f;
    pBot->edict->v.button = IN_USE;
}

// A tfc engineer's building: built once the bot faces the spot, or, when it
// has one already, every such building near by is struck with the spanner.
struct BuildingKind {
    bool8 BotRecord::*want;
    const char *build_arg;
    float pause;
    const char *classname;
};
constexpr BuildingKind SENTRY = {&BotRecord::want_sentry, "2", SENTRY_BUILD_PAUSE, "building_sentrygun"};
constexpr BuildingKind DISPENSER = {&BotRecord::want_dispenser, "1", DISPENSER_BUILD_PAUSE, "building_dispenser"};

void StrikeOwnBuildings(BotRecord *pBot, const char *classname, float now)
{
    edict_t *pEdict = pBot->edict;
    for (edict_t *pFound = UTIL_FindInSphere(nullptr, pEdict->v.origin, BUILDING_RANGE); pFound;
         pFound = UTIL_FindInSphere(pFound, pEdict->v.origin, BUILDING_RANGE)) {
        if (std::strcmp(UTIL_StringOf(pFound->v.classname), classname) != 0)
            continue;
        pBot->enemy = pFound;
        pBot->enemy_attack_count = BUILDING_STRIKES;
        pBot->next_build_time = now + BUILD_INTERVAL;
        FaceIdealYawToward(pEdict, pFound->v.origin);
    }
}

void ThinkBuild(BotRecord *pBot, const BuildingKind &kind, bool built, const BotFrame &frame)
{
    if (!built) {
        pBot->move_speed = 0.0f;
        if (frame.yaw_diff <= BUILD_FACING) {
            FakeClientCommand(pBot->edict, "build", kind.build_arg, nullptr);
            pBot->*kind.want = 0;
            pBot->next_build_time = frame.now + BUILD_INTERVAL;
            pBot->pause_time = frame.now + kind.pause;
        }
    } else {
        pBot->*kind.want = 0;
        StrikeOwnBuildings(pBot, kind.classname, frame.now);
    }
    pBot->curr_waypoint = -1;
}

// Stage 11: normal movement.

bool NavigateWaypoints(BotRecord *pBot, float now)
{
    if (!UTIL_IsNull(pBot->pickup_item) || !(pBot->look_for_waypoint_time <= now) || num_waypoints < 1)
        return false;
    return BotSeekWaypoint(pBot);
}

void ThinkLadder(BotRecord *pBot, const BotFrame &frame)
{
    float now = frame.now;
    if (OnLadder(pBot->edict)) {
        if (pBot->ladder_end_time + LADDER_NEW_CLIMB < now)
            pBot->ladder_start_time = now;
        BotClimbLadder(pBot, frame.moved);
        pBot->dont_avoid_wall_time = now + LADDER_WALL_REST;
        pBot->ladder_end_time = now;
    } else if (now < pBot->ladder_end_time + LADDER_NEW_CLIMB) {
        pBot->ladder_dir = 0;
    }
}

// A wall on one side that was there for half a second and is gone now is an
// opening; now and then the bot turns into it.
void MaybeTurnIntoOpening(BotRecord *pBot, float *wall_since, float sign, float now)
{
    if (*wall_since != 0.0f && *wall_since <= now - OPENING_AGE && RandomLong(1, 100) < OPENING_TURN_BELOW) {
        TurnIdealYawBy(pBot->edict, sign * static_cast<float>(RandomLong(OPENING_TURN_LOW, OPENING_TURN_HIGH)));
        pBot->move_speed = 0.0f;
        pBot->dont_avoid_wall_time = now + WALL_TURN_HOLD;
    }
    *wall_since = 0.0f;
}

void AvoidWalls(BotRecord *pBot, BotFrame *frame)
{
    float now = frame->now;
    if (BotObstacleAhead(pBot)) {
        TurnIdealYawBy(pBot->edict, HALF_TURN);
        pBot->move_speed = 0.0f;
        pBot->dont_avoid_wall_time = now + WALL_TURN_HOLD;
        frame->moved = MOVED_UNKNOWN;
        frame->asked = 0.0f;
    } else if (!BotWallOnLeft(pBot)) {
        MaybeTurnIntoOpening(pBot, &pBot->wall_on_left, 1.0f, now);
    } else if (!BotWallOnRight(pBot)) {
        MaybeTurnIntoOpening(pBot, &pBot->wall_on_right, -1.0f, now);
    }
}

void EndLongClimb(BotRecord *pBot, float now)
{
    if (!OnLadder(pBot->edict) || !(pBot->ladder_start_time > 0.0f) ||
        !(pBot->ladder_start_time + LADDER_TIMEOUT <= now))
        return;
    BotRandomTurn(pBot);
    pBot->find_item_time = now + LADDER_ITEM_REST;
    pBot->ladder_start_time = 0.0f;
}

bool Pressed(const BotRecord *pBot, const BotFrame &frame)
{
    const edict_t *pEdict = pBot->edict;
    if (frame.asked < PRESSED_MIN_ASKED || (pEdict->v.flags & FL_DUCKING) || pEdict->v.waterlevel >= 2)
        return false;
    return frame.moved < frame.asked * PRESSED_SHARE;
}

void GetUnstuck(BotRecord *pBot, const BotFrame &frame)
{
    float now = frame.now;
    edict_t *pEdict = pBot->edict;
    if (OnLadder(pEdict))
        return;
    bool still = frame.moved <= STUCK_MOVED && pBot->prev_speed >= STUCK_SPEED;
    if (!still && !Pressed(pBot, frame))
        return;
    pBot->dont_avoid_wall_time = now + STUCK_REST;
    pBot->look_for_waypoint_time = now + STUCK_REST;
    // A jump carries the bot on well past the obstacle: never toward a drop.
    if (BotCanJumpObstacle(pBot) && !BotDropAhead(pBot, JUMP_CARRY)) {
        if (now < pBot->jump_time + JUMP_INTERVAL) {
            BotRandomTurn(pBot);
        } else {
            pBot->jump_time = now;
            pEdict->v.button |= IN_JUMP;
        }
    } else if (BotCanDuckObstacle(pBot)) {
        pEdict->v.button |= IN_DUCK;
    } else {
        BotRandomTurn(pBot);
        if (!UTIL_IsNull(pBot->pickup_item))
            pBot->find_item_time = now + ITEM_RETRY;
    }
}

void MaybePause(BotRecord *pBot, float now)
{
    int skill = pBot->skill < 0 ? 0 : (pBot->skill > 4 ? 4 : pBot->skill);
    const PauseRule &rule = PAUSE_RULES[skill];
    if (now < pBot->jump_time + JUMP_FLIGHT)
        return;
    if (RandomLong(1, 1000) <= rule.chance && !OnLadder(pBot->edict) && UTIL_IsNull(pBot->user))
        pBot->pause_time = now + RandomFloat(rule.shortest, rule.longest);
}

void ThinkMovement(BotRecord *pBot, BotFrame *frame)
{
    float now = frame->now;
    if (pBot->edict->v.waterlevel == 3)
        BotSwimUp(pBot);
    bool navigated = NavigateWaypoints(pBot, now);
    ThinkLadder(pBot, *frame);
    if (!navigated && pBot->dont_avoid_wall_time <= now)
        AvoidWalls(pBot, frame);
    TraceResult tr;
    if (!navigated && pBot->dont_avoid_wall_time <= now && BotWallAhead(pBot, &tr))
        BotTurnFromWall(pBot, &tr, false);
    EndLongClimb(pBot, now);
    GetUnstuck(pBot, *frame);
    MaybePause(pBot, now);
}

// The first task that applies, else normal movement.
void ThinkTasks(BotRecord *pBot, BotFrame *frame)
{
    float now = frame->now;
    if (pBot->see_tripmine)
        ThinkTripmine(pBot, now);
    else if (pBot->use_health_charger)
        ThinkCharger(pBot, &pBot->use_health_charger, pBot->use_health_time, now);
    else if (pBot->use_armor_charger)
        ThinkCharger(pBot, &pBot->use_armor_charger, pBot->use_armor_time, now);
    else if (pBot->use_capture)
        ThinkCapture(pBot, now);
    else if (pBot->want_sentry)
        ThinkBuild(pBot, SENTRY, pBot->sentry_level != 0, *frame);
    else if (pBot->want_dispenser)
        ThinkBuild(pBot, DISPENSER, pBot->has_dispenser != 0, *frame);
    else if (pBot->use_button) {
        pBot->move_speed = 0.0f;
        BotRideLift(pBot, frame->moved);
    } else
        ThinkMovement(pBot, frame);
}

// A bot pausing, or busy following the player who used it, skips this.
bool FreeToAct(BotRecord *pBot, float now)
{
    if (!(pBot->pause_time <= now))
        return false;
    return UTIL_IsNull(pBot->user) || !BotFollowUser(pBot);
}

void ThinkWithoutEnemy(BotRecord *pBot, BotFrame *frame)
{
    float now = frame->now;
    if (!FreeToAct(pBot, now))
        return;
    ThinkSpray(pBot, now);
    if (pBot->find_item_time <= now) {
        pBot->find_item_time = now + ITEM_INTERVAL;
        BotFindItem(pBot);
    }
    ThinkTasks(pBot, frame);
}

// Stages 5 to 12 for a living bot.
void ThinkAlive(BotRecord *pBot, float now)
{
    NoteAlive(pBot, now);
    if (ThinkWaiting(pBot, now)) {
        BotSendPlayerMove(pBot, 0.0f);
        return;
    }
    BotFrame frame = {now, MOVED_UNKNOWN, 0.0f, 0.0f};
    ThinkSenses(pBot, &frame);
    ChooseEnemy(pBot, now);
    if (!UTIL_IsNull(pBot->enemy)) {
        BotAttackEnemy(pBot);
        BotHoldAtDrop(pBot);
        pBot->pause_time = 0.0f;
    } else {
        ThinkWithoutEnemy(pBot, &frame);
    }
    BotThinkEnd(pBot);
}

}  // namespace

void BotThink(BotRecord *pBot)
{
    if (!pBot || !pBot->edict)
        return;
    float now = gpGlobals->time;
    StartFrame(pBot, now);
    if (pBot->not_started) {
        BotStartGame(pBot);
        BotSendPlayerMove(pBot, 0.0f);
        return;
    }
    SayPendingLine(pBot, now);
    if (IsDead(pBot->edict)) {
        ThinkDead(pBot, now);
        BotSendPlayerMove(pBot, 0.0f);
        return;
    }
    ThinkAlive(pBot, now);
}
