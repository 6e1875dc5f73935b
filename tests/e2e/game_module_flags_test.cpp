// The stand-in game module as tfc, driven on its own, on a level with
// capture areas: a goal (info_tfgoal) that asks for a goal item is where a
// player of its team who carries that item captures it, whether or not the
// player's own flag is at home; a touch of the own flag captures nothing
// there. A goal is touched within the box its goal_min and goal_max give.
#include "game_module_support.h"

namespace {

// Blue (team 1) captures red's flag (goal item 2) in the area at the west
// end, whose box reaches 48 units out from its middle.
const Vector BLUE_AREA(-900, -200, 36);
const Vector BLUE_FLAG_HOME(-900, 0, 16);
const Vector RED_FLAG_HOME(900, 0, 16);

class GameModuleFlagsTest : public GameModuleTest {
public:
    void Level()
    {
        Spawn("worldspawn");
        Spawn("info_player_teamspawn", {{"origin", "-1000 0 36"}, {"team_no", "1"}});
        Spawn("info_player_teamspawn", {{"origin", "1000 0 36"}, {"angles", "0 180 0"}, {"team_no", "2"}});
        Spawn("info_tfdetect");
        blue_flag_ = Spawn("item_tfgoal", {{"origin", "-900 0 16"}, {"goal_no", "1"}, {"team_no", "2"},
                                           {"mdl", "models/flag.mdl"}});
        red_flag_ = Spawn("item_tfgoal", {{"origin", "900 0 16"}, {"goal_no", "2"}, {"team_no", "1"},
                                          {"mdl", "models/flag.mdl"}});
        Spawn("info_tfgoal", {{"origin", "-900 -200 36"}, {"goal_no", "3"}, {"team_no", "1"}, {"items_allowed", "2"},
                              {"goal_min", "-48 -48 -36"}, {"goal_max", "48 48 36"}});
    }

    edict_t *Player(int index, const char *team)
    {
        edict_t *client = Join(index, "Player");
        Frame();
        Command(client, (std::string("jointeam ") + team).c_str());
        Command(client, "scout");
        Frame();
        return client;
    }

    // The client walks onto a point and away again (to a corner that
    // touches nothing), a frame at each.
    void Visit(edict_t *client, const Vector &at)
    {
        Place(client, at);
        Frame();
        Place(client, Vector(0, 400, 37));
        Frame();
    }

    edict_t *blue_flag_ = nullptr;
    edict_t *red_flag_ = nullptr;
};

struct AreaCase {
    const char *label;
    Vector offset;       // from the area's middle, where the carrier steps
    bool captures;
};

void PrintTo(const AreaCase &c, std::ostream *out) { *out << c.label; }

class GameModuleFlagsAreaTest : public GameModuleFlagsTest, public ::testing::WithParamInterface<AreaCase> {};

// A player's box is 32 wide, so it touches the area's 96-unit box while its
// middle is less than 64 units from the area's middle on each axis.
TEST_P(GameModuleFlagsAreaTest, ACarrierCapturesWhereItTouchesTheAreaOfItsTeam)
{
    const AreaCase &c = GetParam();
    Load("tfc");
    Level();
    edict_t *blue = Player(1, "1");
    Visit(blue, RED_FLAG_HOME + Vector(0, 0, 36));
    ASSERT_EQ(red_flag_->v.owner, blue) << "blue carries red's flag";

    Visit(blue, BLUE_AREA + c.offset);
    EXPECT_EQ(blue->v.frags, c.captures ? 10.0f : 0.0f);
    EXPECT_EQ(red_flag_->v.owner, c.captures ? nullptr : blue);
    if (c.captures) {
        EXPECT_EQ(red_flag_->v.origin, RED_FLAG_HOME) << "the captured flag is home again";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, GameModuleFlagsAreaTest,
                         ::testing::Values(AreaCase{"in_the_middle", Vector(0, 0, 1), true},
                                           AreaCase{"at_the_edge_of_its_box", Vector(60, -60, 1), true},
                                           AreaCase{"beside_its_box", Vector(70, 0, 1), false},
                                           AreaCase{"beyond_its_corner", Vector(60, 70, 1), false}),
                         [](const ::testing::TestParamInfo<AreaCase> &info) { return std::string(info.param.label); });

// A carrier that blue's area does not ask for keeps what it carries there:
// a red player, even with the item the area asks for (here one anyone may
// take), and a blue one with another goal item than that one.
struct NoCaptureCase {
    const char *label;
    const char *team;      // the carrier's
    const char *goal_no;   // of the item carried; the area asks for 2
};

void PrintTo(const NoCaptureCase &c, std::ostream *out) { *out << c.label; }

class GameModuleFlagsNoCaptureTest : public GameModuleFlagsTest,
                                     public ::testing::WithParamInterface<NoCaptureCase> {};

TEST_P(GameModuleFlagsNoCaptureTest, TheCarrierKeepsItsItemInTheArea)
{
    const NoCaptureCase &c = GetParam();
    Load("tfc");
    Level();
    edict_t *item = Spawn("item_tfgoal", {{"origin", "0 -300 16"}, {"goal_no", c.goal_no}, {"mdl", "models/flag.mdl"}});
    edict_t *carrier = Player(1, c.team);
    Visit(carrier, Vector(0, -300, 52));
    ASSERT_EQ(item->v.owner, carrier);
    Visit(carrier, BLUE_AREA + Vector(0, 0, 1));
    EXPECT_EQ(carrier->v.frags, 0.0f);
    EXPECT_EQ(item->v.owner, carrier) << "still carried";
}

INSTANTIATE_TEST_SUITE_P(Cases, GameModuleFlagsNoCaptureTest,
                         ::testing::Values(NoCaptureCase{"the_other_team_with_the_item_asked_for", "2", "2"},
                                           NoCaptureCase{"the_own_team_with_another_item", "1", "5"}),
                         [](const ::testing::TestParamInfo<NoCaptureCase> &info) {
                             return std::string(info.param.label);
                         });

// With the own flag carried off by the other team the capture still counts;
// and on a level with capture areas the own flag at home is no capture.
TEST_F(GameModuleFlagsTest, TheOwnFlagNeedNotBeHome)
{
    Load("tfc");
    Level();
    edict_t *blue = Player(1, "1");
    edict_t *red = Player(2, "2");
    Visit(red, BLUE_FLAG_HOME + Vector(0, 0, 36));
    ASSERT_EQ(blue_flag_->v.owner, red);
    Visit(red, RED_FLAG_HOME + Vector(0, 0, 36));
    EXPECT_EQ(red->v.frags, 0.0f) << "red's own flag at home is no capture on this level";
    EXPECT_EQ(blue_flag_->v.owner, red);

    Visit(blue, RED_FLAG_HOME + Vector(0, 0, 36));
    ASSERT_EQ(red_flag_->v.owner, blue);
    Visit(blue, BLUE_AREA + Vector(0, 0, 1));
    EXPECT_EQ(blue->v.frags, 10.0f) << "blue captures while red carries blue's flag";
    EXPECT_EQ(red_flag_->v.origin, RED_FLAG_HOME);
}

} // namespace
