// The stand-in module's game log as the simulator reads it: the player a
// shot is aimed at (within a narrow cone of the aim, or passing a near one's
// eyes closely, seen, nearest the line of fire; nobody otherwise), its
// distance from eye to eye and whether he is a teammate; hits named by the
// weapon's class; the reaction from a first sight to the first press of
// the trigger aimed at that enemy; and a line per item taken, per use of a
// charger that gives something and per press of a button.
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/game_module_support.h"
#include "engine/sim_server.h"

#ifdef ZORV_SIM_TOOL_PATH

#include "e2e/game_module_log_lines.h"

namespace {

constexpr float kStep = 0.05f;
constexpr float kDegrees = 3.14159265f / 180.0f;


// A point at a distance from the origin's eye height, that many degrees to
// the left of +x.
Vector Ahead(float distance, float degrees)
{
    return Vector(distance * std::cos(degrees * kDegrees), distance * std::sin(degrees * kDegrees), 36.0f);
}

class GameModuleLogTest : public GameModuleTest {
public:
    // A floor; One at the origin looking along +x with the pistol ready,
    // Two and Three far off to the side, out of its view.
    void Valve()
    {
        Load("valve");
        Level(false);
        one_ = Join(1, "One");
        two_ = Join(2, "Two");
        three_ = Join(3, "Three");
        Run(0.6f, kStep);
        Park(two_, 0);
        Park(three_, 1);
        Place(one_, Vector(0, 0, 36));
        Face(one_, 0.0f);
    }

    void Level(bool teams)
    {
        gm_walls.push_back({Vector(-8000, -8000, -16), Vector(8000, 8000, 0)});
        Spawn("worldspawn");
        if (!teams) {
            Spawn("info_player_deathmatch", {{"origin", "-3000 -3000 36"}});
            Spawn("info_player_deathmatch", {{"origin", "-3000 3000 36"}});
            Spawn("info_player_deathmatch", {{"origin", "3000 -3000 36"}});
            return;
        }
        // Spots apart, so that nobody spawns onto another.
        Spawn("info_player_teamspawn", {{"origin", "-3000 -3000 36"}, {"team_no", "1"}});
        Spawn("info_player_teamspawn", {{"origin", "-3000 -2000 36"}, {"team_no", "1"}});
        Spawn("info_player_teamspawn", {{"origin", "-3000 3000 36"}, {"team_no", "2"}});
        Spawn("info_tfdetect");
    }

    // Behind One, out of its view and its line of fire.
    static void Park(edict_t *client, int slot) { Place(client, Vector(-2000.0f, -500.0f + 1000.0f * slot, 36)); }

    // View and body turned to a yaw, level.
    static void Face(edict_t *client, float yaw)
    {
        client->v.v_angle = Vector(0, yaw, 0);
        client->v.angles = Vector(0, yaw, 0);
    }

    // One frame with the buttons held.
    void Press(edict_t *client, int buttons)
    {
        client->v.button = buttons;
        Frame(kStep);
        client->v.button = 0;
    }

    // One fires once with the pistol; the shot line it logged.
    ToolGameLine Fire()
    {
        size_t from = LogSize();
        Press(one_, IN_ATTACK);
        std::vector<ToolGameLine> shots = Logged(TOOL_LINE_SHOT, from);
        EXPECT_EQ(shots.size(), 1u);
        Run(1.0f, kStep);   // the pistol is ready again
        return shots.empty() ? ToolGameLine() : shots.back();
    }

    edict_t *one_ = nullptr;
    edict_t *two_ = nullptr;
    edict_t *three_ = nullptr;
};

// Where Two (and Three) stand when One fires along +x.
struct AimCase {
    const char *name;
    float two_distance, two_degrees;
    float three_distance, three_degrees;   // 0: Three stays out of the way
    bool wall;                             // a wall between One and Two
    int target;                            // 0 nobody, 2 Two, 3 Three
};

void PrintTo(const AimCase &c, std::ostream *os) { *os << c.name; }

class GameModuleLogAimTest : public GameModuleLogTest, public ::testing::WithParamInterface<AimCase> {};

TEST_P(GameModuleLogAimTest, NamesThePlayerAimedAtAndHisDistance)
{
    const AimCase &c = GetParam();
    Valve();
    Place(two_, Ahead(c.two_distance, c.two_degrees));
    if (c.three_distance > 0.0f)
        Place(three_, Ahead(c.three_distance, c.three_degrees));
    if (c.wall)
        gm_walls.push_back({Vector(100, -400, 0), Vector(120, 400, 200)});
    ToolGameLine shot = Fire();
    EXPECT_EQ(shot.player, 1);
    EXPECT_EQ(shot.weapon, "weapon_9mmhandgun");
    EXPECT_EQ(shot.other, c.target);
    EXPECT_FALSE(shot.teammate) << "deathmatch has no teammates";
    float distance = c.target == 2 ? c.two_distance : c.target == 3 ? c.three_distance : 0.0f;
    EXPECT_NEAR(shot.value, distance, 0.11);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GameModuleLogAimTest,
    ::testing::Values(AimCase{"straight_ahead", 300, 0, 0, 0, false, 2},
                      AimCase{"within_the_view", 600, 12, 0, 0, false, 2},
                      AimCase{"wide_in_the_view", 600, 55, 0, 0, false, 2},
                      AimCase{"beyond_the_view", 600, 65, 0, 0, false, 0},
                      AimCase{"behind_a_wall", 300, 0, 0, 0, true, 0},
                      AimCase{"behind_the_shooter", 300, 180, 0, 0, false, 0},
                      // Of two in view the nearer is taken, as a bot's search
                      // takes its enemy, whichever is nearer the line.
                      AimCase{"the_nearer_wins", 150, 3, 900, 1, false, 2},
                      AimCase{"the_nearer_wins_off_the_line", 600, 0, 300, 5, false, 3}));

// A player killed earlier is nobody's target; one killed in the same frame
// (by a shot before this one) still is.
TEST_F(GameModuleLogTest, TheDeadAreNobody)
{
    Valve();
    Place(two_, Ahead(300, 0));
    two_->v.health = 0.0f;
    two_->v.deadflag = DEAD_DEAD;
    EXPECT_EQ(Fire().other, 0);
}

// The last client slot is aimed at like any other.
TEST_F(GameModuleLogTest, TheLastSlotIsATarget)
{
    Valve();
    ASSERT_GE(sim_engine.globals.maxClients, 32);
    edict_t *last = Join(32, "Last");
    Run(0.6f, kStep);
    Place(last, Ahead(250, 0));
    ToolGameLine shot = Fire();
    EXPECT_EQ(shot.other, 32);
    EXPECT_NEAR(shot.value, 250.0, 0.11);
}

// In tfc a shot at a player of the shooter's team says so; one at the other
// team's does not.
TEST_F(GameModuleLogTest, TeammatesInTfc)
{
    Load("tfc");
    Level(true);
    const struct {
        int index;
        int team;
    } players[] = {{1, 1}, {2, 1}, {3, 2}};
    edict_t *clients[3];
    for (int i = 0; i < 3; i++) {
        clients[i] = Join(players[i].index, "Player");
        Frame(kStep);
        Command(clients[i], ("jointeam " + std::to_string(players[i].team)).c_str());
        Command(clients[i], "soldier");
        Frame(kStep);
    }
    Run(3.0f, kStep);   // everybody has spawned with his class
    one_ = clients[0];
    Place(one_, Vector(0, 0, 36));
    Face(one_, 0.0f);
    const struct {
        edict_t *target;
        bool teammate;
    } cases[] = {{clients[1], true}, {clients[2], false}};
    for (const auto &c : cases) {
        for (edict_t *other : {clients[1], clients[2]})
            Place(other, other == c.target ? Ahead(200, 0) : Vector(-2000, 0, 36));
        ToolGameLine shot = Fire();
        EXPECT_EQ(shot.other, c.target == clients[1] ? 2 : 3);
        EXPECT_EQ(shot.teammate, c.teammate);
    }
    // A teammate in the line, nearer than the enemy beyond: the shot is at
    // the enemy.
    Place(clients[1], Ahead(100, 0));
    Place(clients[2], Ahead(600, 2));
    ToolGameLine shot = Fire();
    EXPECT_EQ(shot.other, 3);
    EXPECT_FALSE(shot.teammate);
}

// A hit names the weapon by its class name, as the shots do, not by the
// death notice's short name.
TEST_F(GameModuleLogTest, HitsNameTheWeaponClass)
{
    Valve();
    Place(two_, Ahead(200, 0));
    size_t from = LogSize();
    Fire();
    std::vector<ToolGameLine> hits = Logged(TOOL_LINE_HIT, from);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].player, 1);
    EXPECT_EQ(hits[0].other, 2);
    EXPECT_EQ(hits[0].weapon, "weapon_9mmhandgun");
    EXPECT_GT(hits[0].value, 0.0);
}

// A frame followed by the thinks that came due and the removals asked for,
// as an engine runs them.
void StepWithThinks(GameModuleTest *test)
{
    test->Frame(kStep);
    for (int i = sim_engine.globals.maxClients + 1; i < sim_engine.num_edicts; i++) {
        edict_t *entity = SimEntity(i);
        if (entity->free || entity->v.nextthink <= 0.0f || entity->v.nextthink > sim_engine.globals.time)
            continue;
        entity->v.nextthink = 0.0f;
        test->game_.pfnThink(entity);
    }
    for (int i = sim_engine.globals.maxClients + 1; i < sim_engine.num_edicts; i++) {
        edict_t *entity = SimEntity(i);
        if (!entity->free && (entity->v.flags & FL_KILLME))
            test->engine_.pfnRemoveEntity(entity);
    }
}

// The module's own entities (a thrown grenade) are made through its class
// functions, as the engine finds them.
void *glt_module = nullptr;
ENTITY_FN GltResolve(const char *classname) { return reinterpret_cast<ENTITY_FN>(dlsym(glt_module, classname)); }

// A hand grenade thrown, then the 9mmAR (whose grenades share the death
// notice's name) taken in hand and fired: the blast's hit counts for the
// hand grenade.
TEST_F(GameModuleLogTest, ABlastCountsForWhatSetItOff)
{
    Valve();
    glt_module = handle_;
    SimSetClassResolver(GltResolve);
    for (const char *weapon : {"weapon_9mmAR", "weapon_handgrenade"}) {
        Spawn(weapon, {{"origin", "0 0 36"}});
        for (int i = 0; i < 12; i++)
            StepWithThinks(this);
    }
    Command(one_, "weapon_handgrenade");
    for (int i = 0; i < 12; i++)
        StepWithThinks(this);
    size_t from = LogSize();
    one_->v.button = IN_ATTACK;   // the pin pulled ...
    StepWithThinks(this);
    one_->v.button = 0;           // ... and the grenade let go
    StepWithThinks(this);
    ASSERT_EQ(Logged(TOOL_LINE_SHOT, from).size(), 1u);
    Command(one_, "weapon_9mmAR");
    for (int i = 0; i < 12; i++)
        StepWithThinks(this);
    Face(one_, 90.0f);   // a burst at nobody: the 9mmAR fired last, its bullets, not its grenade
    one_->v.button = IN_ATTACK;
    StepWithThinks(this);
    one_->v.button = 0;
    ASSERT_EQ(Logged(TOOL_LINE_SHOT, from).size(), 2u);
    Place(two_, Vector(60, 0, 36));
    for (int i = 0; i < 60; i++)
        StepWithThinks(this);
    std::vector<std::string> names;
    for (const ToolGameLine &hit : Logged(TOOL_LINE_HIT, from)) {
        if (hit.other == 2)
            names.push_back(hit.weapon);
    }
    ASSERT_FALSE(names.empty()) << "the blast hurts Two";
    for (const std::string &name : names)
        EXPECT_EQ(name, "weapon_handgrenade");
    SimSetClassResolver(nullptr);
}

// What happens after Two steps into One's view, frame by frame.
struct ReactionCase {
    const char *name;
    bool fought_before;     // One pressed the trigger just before the sight
    bool seen_before;       // Three was in One's view before Two came
    int frames;             // frames from the sight to the press
    float aim_degrees;      // where the press is aimed (Two straight ahead)
    bool lose_sight;        // Two leaves the view for a frame after the sight
    int measured_frames;    // the reaction measured, in frames; 0 none
};

void PrintTo(const ReactionCase &c, std::ostream *os) { *os << c.name; }

class GameModuleLogReactionTest : public GameModuleLogTest, public ::testing::WithParamInterface<ReactionCase> {};

TEST_P(GameModuleLogReactionTest, TimesAFirstSightToTheFirstPressAimedAtIt)
{
    const ReactionCase &c = GetParam();
    Valve();
    if (c.seen_before)
        Place(three_, Ahead(1500, 40));
    if (c.fought_before) {
        Face(one_, 180.0f);
        Press(one_, IN_ATTACK);
        Face(one_, 0.0f);
    }
    Frame(kStep);
    size_t from = LogSize();
    Place(two_, Ahead(400, 0));
    Frame(kStep);   // the sight
    for (int i = 1; i < c.frames; i++) {
        if (c.lose_sight && i == 1)
            Park(two_, 0);
        if (c.lose_sight && i == 2)
            Place(two_, Ahead(400, 0));
        Frame(kStep);
    }
    Face(one_, c.aim_degrees);
    Press(one_, IN_ATTACK);
    std::vector<ToolGameLine> reactions = Logged(TOOL_LINE_REACTION, from);
    if (c.measured_frames == 0) {
        EXPECT_TRUE(reactions.empty());
        return;
    }
    ASSERT_EQ(reactions.size(), 1u);
    EXPECT_EQ(reactions[0].player, 1);
    EXPECT_EQ(reactions[0].other, 2);
    EXPECT_NEAR(reactions[0].value, c.measured_frames * kStep, 0.002);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GameModuleLogReactionTest,
    ::testing::Values(ReactionCase{"first_sight", false, false, 4, 0.0f, false, 4},
                      ReactionCase{"first_sight_long", false, false, 30, 0.0f, false, 30},
                      ReactionCase{"press_aimed_elsewhere", false, false, 4, 70.0f, false, 0},
                      ReactionCase{"already_fighting", true, false, 4, 0.0f, false, 0},
                      ReactionCase{"another_enemy_in_sight_before", false, true, 4, 0.0f, false, 0},
                      // Lost for a frame and seen again: timed from the new sight.
                      ReactionCase{"lost_and_seen_again", false, false, 6, 0.0f, true, 4}));

// Uses of a charger or a button: each pause in the uses (or another
// player) makes a new one. Every frame's use in a run of uses comes within
// a frame's length of the last.
struct UseCase {
    const char *label;
    const char *classname;
    std::vector<float> uses;   // seconds of use, a half-second pause after each
    float health;              // the user's health before
    int kind;
    size_t lines;
};

void PrintTo(const UseCase &c, std::ostream *os) { *os << c.label; }

class GameModuleLogUseTest : public GameModuleLogTest, public ::testing::WithParamInterface<UseCase> {};

TEST_P(GameModuleLogUseTest, OneLinePerUse)
{
    const UseCase &c = GetParam();
    Valve();
    edict_t *used = Spawn(c.classname);
    Frame();
    one_->v.health = c.health;
    size_t from = LogSize();
    for (float seconds : c.uses) {
        for (float t = 0.0f; t < seconds - 1e-3f; t += kStep) {
            game_.pfnUse(used, one_);
            Frame(kStep);
        }
        Run(0.5f, kStep);
    }
    std::vector<ToolGameLine> lines = Logged(c.kind, from);
    ASSERT_EQ(lines.size(), c.lines);
    for (const ToolGameLine &line : lines) {
        EXPECT_EQ(line.player, 1);
        EXPECT_EQ(line.weapon, c.classname);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Uses, GameModuleLogUseTest,
    ::testing::Values(UseCase{"a charger held", "func_healthcharger", {1.0f}, 50.0f, TOOL_LINE_CHARGER, 1},
                      UseCase{"a charger used twice", "func_healthcharger", {0.5f, 0.5f}, 50.0f, TOOL_LINE_CHARGER,
                              2},
                      UseCase{"a charger that gives nothing", "func_healthcharger", {1.0f}, 100.0f,
                              TOOL_LINE_CHARGER, 0},
                      UseCase{"a button held", "func_button", {1.0f}, 100.0f, TOOL_LINE_BUTTON, 1},
                      UseCase{"a button pressed three times", "func_button", {0.1f, 0.1f, 0.1f}, 100.0f,
                              TOOL_LINE_BUTTON, 3},
                      UseCase{"a wall is no button", "func_wall", {0.5f}, 100.0f, TOOL_LINE_BUTTON, 0}));

// Two players at one charger: a use each.
TEST_F(GameModuleLogTest, AChargerUsedByTwo)
{
    Valve();
    edict_t *charger = Spawn("func_recharge");
    Frame();
    size_t from = LogSize();
    for (int i = 0; i < 10; i++) {
        game_.pfnUse(charger, i % 2 ? one_ : two_);
        Frame(kStep);
    }
    std::vector<ToolGameLine> lines = Logged(TOOL_LINE_CHARGER, from);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_NE(lines[0].player, lines[1].player);
}

// An item taken is logged with its class, once: a hidden one is not taken.
TEST_F(GameModuleLogTest, PickupsNameTheItem)
{
    Valve();
    size_t from = LogSize();
    Spawn("weapon_shotgun", {{"origin", "0 0 0"}});
    Run(0.5f, kStep);
    std::vector<ToolGameLine> lines = Logged(TOOL_LINE_PICKUP, from);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].player, 1);
    EXPECT_EQ(lines[0].weapon, "weapon_shotgun");
    Spawn("item_healthkit", {{"origin", "0 0 0"}});
    Run(0.5f, kStep);
    EXPECT_EQ(Logged(TOOL_LINE_PICKUP, from).size(), 1u) << "a healthy player takes no health kit";
}

}  // namespace

#endif
