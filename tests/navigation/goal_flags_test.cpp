// Flags in sight: a tfc goal item or a gearbox capture-the-flag flag that
// the bot sees becomes its goal, is faced, or makes its carrier the bot's
// enemy, by whose flag it is and who holds it.
#include <cmath>

#include <gtest/gtest.h>

#include "navigation/waypoint_follow_fixture.h"

namespace {

enum Holder { FREE, ENEMY, ALLY, TEAMMATE };
enum Outcome { IGNORED, CHASES_CARRIER, GOAL_BY_FLAG, FACES_FLAG };

struct FlagCase {
    const char *name;
    int module;
    int flag_skin;          // gearbox: the flag's skin
    int listed_team_no;     // tfc: flag_goals team_no; -1 not listed
    Holder holder;
    Vector flag;            // the bot stands at (0, 0, 36) facing +x
    bool waypoint_by_flag;  // a waypoint 50 units from the flag
    bool wall;              // a wall between bot and flag
    int bot_entity_team;    // tfc: the bot's team field (team = this - 1)
    Outcome outcome;
};

void PrintTo(const FlagCase &c, std::ostream *os) { *os << c.name; }

const Vector AHEAD(300, 0, 36);

const FlagCase flag_cases[] = {
    // tfc; the bot is in team 0, team 1 is its ally, team 2 its enemy.
    {"TfcEnemyCarrier", MOD_TFC, 0, 1, ENEMY, AHEAD, true, false, 1, CHASES_CARRIER},
    {"TfcAllyCarrier", MOD_TFC, 0, 1, ALLY, AHEAD, true, false, 1, IGNORED},
    {"TfcTeammateCarrier", MOD_TFC, 0, 1, TEAMMATE, AHEAD, true, false, 1, IGNORED},
    {"TfcFreeFlagOfItsTeam", MOD_TFC, 0, 1, FREE, AHEAD, true, false, 1, GOAL_BY_FLAG},
    {"TfcFreeFlagOfAnyTeam", MOD_TFC, 0, 0, FREE, AHEAD, true, false, 1, GOAL_BY_FLAG},
    {"TfcFreeFlagOfAnotherTeam", MOD_TFC, 0, 2, FREE, AHEAD, true, false, 1, IGNORED},
    {"TfcGoalItemNotAFlag", MOD_TFC, 0, -1, FREE, AHEAD, true, false, 1, IGNORED},
    {"TfcFlagNearerThanItsWaypoint", MOD_TFC, 0, 1, FREE, Vector(30, 10, 36), true, false, 1, FACES_FLAG},
    {"TfcFlagWithoutWaypointNear", MOD_TFC, 0, 1, FREE, Vector(300, 100, 36), false, false, 1, FACES_FLAG},
    {"TfcFlagBehindTheBot", MOD_TFC, 0, 1, ENEMY, Vector(-300, 0, 36), true, false, 1, IGNORED},
    {"TfcFlagBehindAWall", MOD_TFC, 0, 1, ENEMY, AHEAD, true, true, 1, IGNORED},
    // A bot without a team yet (team -1) has no allies to look up.
    {"TfcNoTeamEnemyCarrier", MOD_TFC, 0, 1, ENEMY, AHEAD, true, false, 0, CHASES_CARRIER},
    // gearbox: skin 1 is team 0's flag (the bot's), skin 0 team 1's.
    {"GearboxOwnFlagCarried", MOD_GEARBOX, 1, -1, ENEMY, AHEAD, true, false, 0, CHASES_CARRIER},
    {"GearboxOwnFlagFree", MOD_GEARBOX, 1, -1, FREE, AHEAD, true, false, 0, IGNORED},
    {"GearboxOtherFlagFree", MOD_GEARBOX, 0, -1, FREE, AHEAD, true, false, 0, GOAL_BY_FLAG},
    {"GearboxOtherFlagCarried", MOD_GEARBOX, 0, -1, TEAMMATE, AHEAD, true, false, 0, IGNORED},
    {"GearboxThirdSkinFree", MOD_GEARBOX, 2, -1, FREE, AHEAD, true, false, 0, GOAL_BY_FLAG},
    {"GearboxOtherFlagNearerThanItsWaypoint", MOD_GEARBOX, 0, -1, FREE, Vector(30, 10, 36), true, false, 0,
     FACES_FLAG},
};

class FlagInSightTest : public WaypointFollowTest, public ::testing::WithParamInterface<FlagCase> {
public:
    // A player of a team: tfc by the team field, gearbox by the model.
    edict_t *PlayerOfTeam(int index, int team)
    {
        edict_t *p = FakePlayer(index, "other");
        p->v.team = team + 1;
        FakeSetInfo(p, "model", team == 0 ? "ctf_barney" : "beret");
        return p;
    }
};

TEST_P(FlagInSightTest, ActsByWhoseFlagItIs)
{
    const FlagCase &c = GetParam();
    mod_id = c.module;
    int current = GraphAdd(Vector(-200, 0, 36));
    SetCurrent(current);
    int by_flag = c.waypoint_by_flag ? GraphAdd(c.flag + Vector(0, 50, 0)) : -1;
    if (c.wall)
        NavAddWall(Vector(100, -50, 0), Vector(120, 50, 200));
    player->v.team = c.bot_entity_team;
    FakeSetInfo(player, "model", "ctf_barney");
    team_allies[0] = 2;   // team 1 is team 0's ally
    if (c.module == MOD_GEARBOX)
        ctfdetect_edict = Spawn("info_ctfdetect", Vector());

    edict_t *flag = Spawn(c.module == MOD_TFC ? "item_tfgoal" : "item_ctfflag", c.flag);
    flag->v.skin = c.flag_skin;
    if (c.listed_team_no >= 0) {
        flag_goals[0] = {Spawn("item_tfgoal", Vector(0, 3000, 36)), 0};   // another flag, out of sight
        flag_goals[1] = {flag, c.listed_team_no};
        num_flag_goals = 2;
    }
    edict_t *carrier = nullptr;
    if (c.holder == ENEMY)
        carrier = PlayerOfTeam(2, c.module == MOD_TFC ? 2 : 1);
    else if (c.holder == ALLY)
        carrier = PlayerOfTeam(2, 1);
    else if (c.holder == TEAMMATE)
        carrier = PlayerOfTeam(2, 0);
    flag->v.owner = carrier;
    player->v.ideal_yaw = 7.0f;

    EXPECT_TRUE(BotSeekWaypoint(bot));
    EXPECT_EQ(bot->enemy, c.outcome == CHASES_CARRIER ? carrier : nullptr);
    EXPECT_EQ(bot->waypoint_goal, c.outcome == GOAL_BY_FLAG ? by_flag : -1);
    EXPECT_EQ(bot->waypoint_near_flag, c.outcome == GOAL_BY_FLAG ? 1 : 0);
    if (c.outcome == GOAL_BY_FLAG) {
        EXPECT_EQ(bot->waypoint_flag_origin, c.flag);
    }
    if (c.outcome == FACES_FLAG) {
        Vector to = c.flag - player->v.origin;
        EXPECT_NEAR(player->v.ideal_yaw, std::atan2(to.y, to.x) * 180.0 / M_PI, 0.01);
    }
}

INSTANTIATE_TEST_SUITE_P(Flags, FlagInSightTest, ::testing::ValuesIn(flag_cases),
                         [](const ::testing::TestParamInfo<FlagCase> &info) { return std::string(info.param.name); });

TEST_F(WaypointFollowTest, GearboxFlagsCountOnlyOnCaptureTheFlagLevels)
{
    mod_id = MOD_GEARBOX;
    SetCurrent(GraphAdd(Vector(-200, 0, 36)));
    GraphAdd(AHEAD + Vector(0, 50, 0));
    Spawn("item_ctfflag", AHEAD)->v.skin = 0;
    ASSERT_TRUE(BotSeekWaypoint(bot));
    EXPECT_EQ(bot->waypoint_goal, -1);
}

}   // namespace
