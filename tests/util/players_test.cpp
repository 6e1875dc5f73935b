// Teams and classes per module, the mp_teamlist team table and its bounds,
// team-play detection and the bot slot look-up.
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "bot/bot.h"
#include "server/server.h"
#include "support/fake_engine.h"
#include "util/util.h"

namespace {

// The team table, its count and the detector are globals that outlive a test, so SetUp puts them
// back to empty and gives every test one player whose model or team it then changes.
class PlayerTeamTest : public FakeEngineTest {
protected:
    void SetUp() override
    {
        FakeEngineTest::SetUp();
        // An empty first name is what makes the next team question read mp_teamlist again, so
        // names left by an earlier test would hide the setting of this one.
        for (auto &name : team_names)
            name[0] = '\0';
        team_name_count = 0;
        ctfdetect_edict = nullptr;
        player = FakePlayer(3, "player");
    }
    // The detector belongs to the fake engine of this test; the global must not go on pointing at
    // it.
    void TearDown() override { ctfdetect_edict = nullptr; }

    // Writes the model into the player's info and then asks, so one call sets up and answers a
    // case. The question may also build the team table as a side effect.
    int32_t TeamOfModel(const char *model)
    {
        FakeSetInfo(player, "model", model);
        return UTIL_PlayerTeam(player);
    }

    edict_t *player = nullptr;
};

TEST_F(PlayerTeamTest, TeamBasedModulesUseTheEntityTeam)
{
    for (int32_t mod : {MOD_TFC, MOD_FRONTLINE}) {
        mod_id = mod;
        // Entity teams count from 1 and the answer from 0, so team 2 answers 1 and team 0, no team
        // yet, answers -1.
        player->v.team = 2;
        EXPECT_EQ(UTIL_PlayerTeam(player), 1);
        player->v.team = 0;
        EXPECT_EQ(UTIL_PlayerTeam(player), -1);
    }
}

TEST_F(PlayerTeamTest, ModelTeamsOfVelmoraAndGearboxCaptureTheFlag)
{
    edict_t *detector = FakeSpawnEntity("info_ctfdetect");
    // Model names are compared with their case: "dorrick" is team 1, but "Dorrick" falls through
    // to 0. Since 0 is also the answer for an unlisted model such as "gordon", only the rows
    // expecting 1 prove that a name is in the list.
    const struct {
        int32_t mod;
        bool ctf;
        const char *model;
        int32_t team;
    } cases[] = {
        {MOD_VELMORA, false, "dorrick", 1},     {MOD_VELMORA, false, "commander", 1},
        {MOD_VELMORA, false, "Dorrick", 0},     {MOD_VELMORA, false, "highvarn", 0},
        {MOD_VELMORA, false, "slave", 0},       {MOD_VELMORA, false, "gordon", 0},
        {MOD_GEARBOX, true, "ctf_barney", 0},   {MOD_GEARBOX, true, "otis", 0},
        {MOD_GEARBOX, true, "beret", 1},        {MOD_GEARBOX, true, "tower", 1},
        {MOD_GEARBOX, true, "TOWER", 0},        {MOD_GEARBOX, true, "gordon", 0},
        // the rest of each module's list
        {MOD_VELMORA, false, "essaly", 1},      {MOD_VELMORA, false, "quillan", 1},
        {MOD_VELMORA, false, "brannoc", 1},     {MOD_VELMORA, false, "morvath", 0},
        {MOD_VELMORA, false, "vessik3", 0},     {MOD_VELMORA, false, "snakevessik", 0},
        {MOD_GEARBOX, true, "cl_suit", 0},      {MOD_GEARBOX, true, "ctf_gina", 0},
        {MOD_GEARBOX, true, "ctf_gordon", 0},   {MOD_GEARBOX, true, "ctf_scientist", 0},
        {MOD_GEARBOX, true, "drill", 1},        {MOD_GEARBOX, true, "grunt", 1},
        {MOD_GEARBOX, true, "recruit", 1},      {MOD_GEARBOX, true, "shephard", 1},
    };
    for (const auto &c : cases) {
        mod_id = c.mod;
        // Gearbox goes by the model lists only while a detector entity is known, so its rows need
        // the pointer set; the Velmora rows do without it.
        ctfdetect_edict = c.ctf ? detector : nullptr;
        EXPECT_EQ(TeamOfModel(c.model), c.team) << "mod " << c.mod << " model " << c.model;
    }
}

TEST_F(PlayerTeamTest, TeamListIsBuiltWithoutDuplicatesAndMatchedWithoutCase)
{
    // The second "blue" is skipped and takes no index, so "green" gets 2 and not 3.
    FakeSetCvar("mp_teamlist", "blue;red;blue;green");
    EXPECT_EQ(TeamOfModel("RED"), 1);
    EXPECT_EQ(team_name_count, 3);
    EXPECT_STREQ(team_names[0], "blue");
    EXPECT_STREQ(team_names[1], "red");
    EXPECT_STREQ(team_names[2], "green");
    EXPECT_EQ(TeamOfModel("green"), 2);
    // A model that matches no team answers 0, the same as the first team in the list.
    EXPECT_EQ(TeamOfModel("gordon"), 0);
}

TEST_F(PlayerTeamTest, GearboxWithoutTheDetectorAndTheOtherModulesUseTheTeamList)
{
    FakeSetCvar("mp_teamlist", "blue;red");
    // The table is built on the first pass and kept, because a change of module does not empty it.
    // The "beret" check shows that Gearbox without a detector leaves its own model list aside,
    // where that model is team 1.
    for (int32_t mod : {MOD_VALVE, MOD_GEARBOX, MOD_HOLYWARS, MOD_DMC}) {
        mod_id = mod;
        EXPECT_EQ(TeamOfModel("red"), 1) << "mod " << mod;
        EXPECT_EQ(TeamOfModel("beret"), 0) << "mod " << mod;
    }
}

TEST_F(PlayerTeamTest, TeamListStopsAtTheFirstEmptyName)
{
    // "a;b;;c" ends at the gap after two names and never gets to "c". A leading separator ends the
    // list before it starts, and a trailing one adds nothing.
    const struct {
        const char *list;
        int32_t count;
    } cases[] = {{"a;b;;c", 2}, {";a;b", 0}, {"a;b;", 2}, {"a", 1}};
    for (const auto &c : cases) {
        // Emptying the first name is enough to have the table rebuilt; the build also sets the
        // count anew, as the drop from 2 to 0 between the first two rows shows.
        team_names[0][0] = '\0';
        FakeSetCvar("mp_teamlist", c.list);
        // Asked only for its side effect of building the table, so the answer is dropped.
        TeamOfModel("x");
        EXPECT_EQ(team_name_count, c.count) << c.list;
    }
}

TEST_F(PlayerTeamTest, TeamListIsBuiltOncePerLevel)
{
    FakeSetCvar("mp_teamlist", "blue;red");
    EXPECT_EQ(TeamOfModel("red"), 1);
    // In the new order "red" would be 0. The answer below stays 1 because the table already has
    // names and the setting is not read again.
    FakeSetCvar("mp_teamlist", "red;blue");
    EXPECT_EQ(TeamOfModel("red"), 1);
    // A new level empties the table; the next question reads the setting again.
    team_names[0][0] = '\0';
    team_name_count = 0;
    EXPECT_EQ(TeamOfModel("red"), 0);
}

TEST_F(PlayerTeamTest, AnEmptySettingIsReadAgainAtEveryQuestion)
{
    // The setting has no names yet, so the table stays empty. An empty table does not count as
    // built, which is why the setting made afterwards takes effect without a reset.
    EXPECT_EQ(TeamOfModel("red"), 0);
    EXPECT_EQ(team_name_count, 0);
    FakeSetCvar("mp_teamlist", "blue;red");
    EXPECT_EQ(TeamOfModel("red"), 1);
    EXPECT_EQ(team_name_count, 2);
}

TEST_F(PlayerTeamTest, TeamListKeepsWithinItsTable)
{
    std::string list;
    // Forty names, team0 to team39, are more than the table takes. The last one kept is team31 at
    // index 31; team32 is dropped and so answers 0 like any unknown model.
    for (int i = 0; i < 40; i++)
        list += (i ? ";" : "") + std::string("team") + std::to_string(i);
    FakeSetCvar("mp_teamlist", list.c_str());
    EXPECT_EQ(TeamOfModel("team31"), 31);
    EXPECT_EQ(team_name_count, MAX_TEAM_NAMES);
    EXPECT_EQ(TeamOfModel("team32"), 0);
}

TEST_F(PlayerTeamTest, LongTeamNamesAreCutToFifteenCharacters)
{
    // Duplicates are looked for after the cut. Both long names shrink to the same 15 letters, so
    // the second is skipped and "red" moves up to index 1.
    FakeSetCvar("mp_teamlist", "abcdefghijklmnopqrstuvwxyz;abcdefghijklmnoXYZ;red");
    EXPECT_EQ(TeamOfModel("red"), 1);
    EXPECT_EQ(team_name_count, 2);   // both long names read abcdefghijklmno after the cut
    EXPECT_STREQ(team_names[0], "abcdefghijklmno");
    // An unmatched model would answer 0 too, so it is the text comparison above that proves what
    // was stored.
    EXPECT_EQ(TeamOfModel("abcdefghijklmno"), 0);
}

// The model is read into a 32-byte buffer; a hostile value is cut there
// (an AddressSanitizer build shows any overrun).
TEST_F(PlayerTeamTest, OverlongModelValuesAreCutNotOverrun)
{
    edict_t *detector = FakeSpawnEntity("info_ctfdetect");
    ctfdetect_edict = detector;
    FakeSetCvar("mp_teamlist", "blue;red");
    // The value begins with a listed Velmora model but is 207 characters long. What remains after
    // the cut must not match "dorrick", which would answer 1.
    const std::string model = "dorrick" + std::string(200, 'm');
    // The three modules take different ways through the look-up: the team list, the Velmora models
    // and, with the detector set, the Gearbox models.
    for (int32_t mod : {MOD_VALVE, MOD_VELMORA, MOD_GEARBOX}) {
        mod_id = mod;
        EXPECT_EQ(TeamOfModel(model.c_str()), 0) << "mod " << mod;
    }
    mod_id = MOD_FRONTLINE;
    // The same for classes: "natosupport" alone would be class 2, but with the long tail it must
    // count as unknown and answer 0.
    FakeSetInfo(player, "model", ("natosupport" + std::string(200, 's')).c_str());
    EXPECT_EQ(UTIL_PlayerClass(player), 0);
}

TEST_F(PlayerTeamTest, PlayerClassOnlyInFrontline)
{
    // The ending of the name picks the class and both sides share the numbers. The comparison
    // minds case, so "NATOSUPPORT" answers 0, which is also the class of the recon models.
    const struct {
        const char *model;
        int32_t frontline_class;
    } cases[] = {{"natorecon", 0},   {"axisrecon", 0},   {"natoassault", 1}, {"axisassault", 1},
                 {"natosupport", 2}, {"axissupport", 2}, {"NATOSUPPORT", 0}, {"gordon", 0}};
    for (const auto &c : cases) {
        FakeSetInfo(player, "model", c.model);
        mod_id = MOD_FRONTLINE;
        EXPECT_EQ(UTIL_PlayerClass(player), c.frontline_class) << c.model;
        // The model stays as it is and only the module changes, so the 0 here comes from the
        // module.
        mod_id = MOD_TFC;
        EXPECT_EQ(UTIL_PlayerClass(player), 0) << c.model;
    }
}

TEST_F(PlayerTeamTest, DetectTeamplayPerModule)
{
    edict_t *detector = FakeSpawnEntity("info_ctfdetect");
    const struct {
        int32_t mod;
        bool ctf;
        // Any value above zero counts as on, so 0.5 turns team play on while -1 does not. The
        // first three modules are team play even with the setting at 0, and Gearbox becomes so
        // through its detector.
        float mp_teamplay;
        bool teamplay;
    } cases[] = {
        {MOD_TFC, false, 0.0f, true},      {MOD_VELMORA, false, 0.0f, true}, {MOD_FRONTLINE, false, 0.0f, true},
        {MOD_GEARBOX, true, 0.0f, true},   {MOD_GEARBOX, false, 0.0f, false}, {MOD_GEARBOX, false, 1.0f, true},
        {MOD_VALVE, false, 0.0f, false},   {MOD_VALVE, false, 0.5f, true},    {MOD_VALVE, false, -1.0f, false},
        {MOD_HOLYWARS, false, 1.0f, true}, {MOD_DMC, false, 0.0f, false},
    };
    for (const auto &c : cases) {
        mod_id = c.mod;
        ctfdetect_edict = c.ctf ? detector : nullptr;
        FakeSetCvar("mp_teamplay", c.mp_teamplay);
        // Starts from the opposite of the expected answer, so a call that left the flag alone
        // would fail.
        is_teamplay = !c.teamplay;
        teamplay_known = false;
        UTIL_DetectTeamplay();
        EXPECT_EQ(is_teamplay, c.teamplay) << "mod " << c.mod << " mp_teamplay " << c.mp_teamplay;
        EXPECT_TRUE(teamplay_known);
    }
}

// The bot pool is global. It is emptied before each test, and again after it so that no slot keeps
// an entity of a fake engine that is gone.
class BotLookUpTest : public FakeEngineTest {
protected:
    void SetUp() override
    {
        FakeEngineTest::SetUp();
        BotPoolClear();
    }
    void TearDown() override { BotPoolClear(); }
};

// One pool layout: which slots hold the asked entity, and whether each is in use.
struct LookUpCase {
    const char *label;
    std::vector<std::pair<int, bool>> holders;   // slot, in use
    int found;                                   // slot expected, -1 none
};

// Found by GoogleTest when it prints a parameter, so a failed case shows its label instead of the
// raw contents of the structure.
void PrintTo(const LookUpCase &c, std::ostream *out) { *out << c.label; }

class BotLookUpTableTest : public BotLookUpTest, public ::testing::WithParamInterface<LookUpCase> {};

// A slot that a bot left keeps its entity; the engine gives that entity to
// the next player of the client slot, who is nobody's bot until a bot is
// created in it.
TEST_P(BotLookUpTableTest, OnlySlotsInUseNameABot)
{
    const LookUpCase &c = GetParam();
    edict_t *asked = FakePlayer(5, "asked");
    edict_t *other = FakePlayer(2, "other");
    // Slot 0 is taken by another bot in every case; the cases place their holders from slot 3 up,
    // so they never overwrite it. That the asked entity is not found must then come from the
    // search itself, not from an empty pool.
    bots[0].edict = other;
    bots[0].is_used = 1;
    for (const auto &holder : c.holders) {
        bots[holder.first].edict = asked;
        bots[holder.first].is_used = holder.second ? 1 : 0;
    }
    // With slot 3 left and slot 9 in use for the same entity, the search has to pass over slot 3
    // and go on; stopping at the first matching entity would answer wrongly.
    EXPECT_EQ(UTIL_BotIndexOf(asked), c.found);
    // The record has to be the pool's own element, not a copy, so its address is compared.
    EXPECT_EQ(UTIL_BotRecordOf(asked), c.found < 0 ? nullptr : &bots[c.found]);
    EXPECT_EQ(UTIL_BotIndexOf(other), 0) << "the other bot is still found";
}

INSTANTIATE_TEST_SUITE_P(
    Pools, BotLookUpTableTest,
    ::testing::Values(LookUpCase{"a bot in use", {{4, true}}, 4},
                      LookUpCase{"a bot that left: a human took its entity", {{9, false}}, -1},
                      LookUpCase{"two bots that left", {{3, false}, {12, false}}, -1},
                      LookUpCase{"a bot that left, then a new bot in the same entity", {{3, false}, {9, true}}, 9},
                      LookUpCase{"the last slot in use", {{31, true}}, 31},
                      LookUpCase{"nobody holds it", {}, -1}));

TEST_F(BotLookUpTest, NullEntityIsNobody)
{
    // Empty slots hold a null entity; a null question must not find them.
    EXPECT_EQ(UTIL_BotIndexOf(nullptr), -1);
    EXPECT_EQ(UTIL_BotRecordOf(nullptr), nullptr);
}

}  // namespace
