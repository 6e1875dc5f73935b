// The stand-in module as holywars, driven on its own: every player is told
// the game mode and, through "Halo", where the halo stands (0 waiting at a
// base, 1 nobody holds it any more, 2 somebody else holds it, 3 the player
// holds it); the halo is the owner's who touches it, leaves play when its
// holder dies and is back at a base a little later; a vote is put to every
// player by "HudText" and each answer is counted once while it is open; a
// jump pad throws a player towards its target once per step onto it.
#include <dlfcn.h>

#include <string>
#include <vector>

#include "e2e/game_module_support.h"
#include "engine/sim_server.h"

#ifdef ZORV_SIM_TOOL_PATH

#include "e2e/game_module_log_lines.h"

namespace {

constexpr float kStep = 0.05f;
const Vector kBase(0, 0, 36);

void *gh_module = nullptr;

ENTITY_FN GhResolve(const char *classname)
{
    return reinterpret_cast<ENTITY_FN>(dlsym(gh_module, classname));
}

class GameModuleHolywarsTest : public GameModuleTest {
public:
    void TearDown() override
    {
        SimSetClassResolver(nullptr);
        GameModuleTest::TearDown();
    }

    // One halo base; two players far from it and from each other.
    void Level()
    {
        Load("holywars");
        gh_module = handle_;
        SimSetClassResolver(GhResolve);
        Spawn("worldspawn");
        Spawn("info_player_deathmatch", {{"origin", "-2000 -2000 36"}});
        Spawn("info_player_deathmatch", {{"origin", "2000 2000 36"}});
        Spawn("halo_base", {{"origin", "0 0 36"}});
        one_ = Join(1, "One");
        two_ = Join(2, "Two");
        Frame(kStep);
    }

    // The last value "Halo" told a client, -1 for none since `from`.
    static int LastHalo(const edict_t *client, size_t from = 0)
    {
        std::vector<const GmMessage *> sent = Sent("Halo", client, from);
        return sent.empty() ? -1 : Numbers(*sent.back()).at(0);
    }

    static edict_t *Halo()
    {
        edict_t *found = sim_engine.funcs.pfnFindEntityByString(nullptr, "classname", "halo");
        return found && found != SimEntity(0) ? found : nullptr;
    }

    // The halo stands at its base, seen and held by nobody.
    static void ExpectHaloAtItsBase()
    {
        edict_t *halo = Halo();
        ASSERT_NE(halo, nullptr);
        EXPECT_EQ(halo->v.origin, kBase);
        EXPECT_EQ(halo->v.owner, nullptr);
        EXPECT_FALSE(halo->v.effects & EF_NODRAW);
    }

    edict_t *one_ = nullptr;
    edict_t *two_ = nullptr;
};

TEST_F(GameModuleHolywarsTest, EveryPlayerIsToldTheGameModeAndTheHaloWaitingAtItsBase)
{
    Level();
    for (edict_t *client : {one_, two_}) {
        std::vector<const GmMessage *> mode = Sent("GameMode", client);
        ASSERT_EQ(mode.size(), 1u);
        EXPECT_EQ(Numbers(*mode[0]), std::vector<int>{1}) << "the halo mode";
        EXPECT_EQ(LastHalo(client), 0);
    }
    ExpectHaloAtItsBase();
}

// Taken by a touch: its owner is the holder, who is told 3 while the others
// are told 2, and the log names the taker. At the holder's death everyone is
// told 1 and it is gone, entity and all; it comes back to its base, told as 0.
TEST_F(GameModuleHolywarsTest, TheHaloIsTheToucherSUntilItsHolderDies)
{
    Level();
    edict_t *halo = Halo();
    ASSERT_NE(halo, nullptr);
    size_t from = gm_messages.size(), log = LogSize();
    Place(two_, kBase + Vector(0, 24, 0));   // its box overlaps the halo's
    Frame(kStep);
    EXPECT_EQ(halo->v.owner, two_);
    EXPECT_EQ(LastHalo(two_, from), 3);
    EXPECT_EQ(LastHalo(one_, from), 2);
    std::vector<ToolGameLine> taken = Logged(TOOL_LINE_HALO, log);
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].player, 2);

    Place(one_, kBase);
    Run(1.0f, kStep);
    EXPECT_EQ(halo->v.owner, two_) << "a held halo is nobody else's to take";
    EXPECT_EQ(Logged(TOOL_LINE_HALO, log).size(), 1u);

    from = gm_messages.size();
    game_.pfnClientKill(two_);
    Frame(kStep);
    EXPECT_EQ(Halo(), nullptr);
    EXPECT_EQ(LastHalo(one_, from), 1);
    EXPECT_EQ(LastHalo(two_, from), 1);
    Place(one_, Vector(-1000, 0, 36));
    Run(4.0f, kStep);
    EXPECT_EQ(LastHalo(one_, from), 0);
    ExpectHaloAtItsBase();
}

// The holder scores while he holds it.
TEST_F(GameModuleHolywarsTest, TheHolderScores)
{
    Level();
    Place(one_, kBase);
    Frame(kStep);
    ASSERT_EQ(Halo()->v.owner, one_);
    float frags = one_->v.frags;
    Run(12.0f, kStep);
    EXPECT_GE(one_->v.frags, frags + 2.0f);
    EXPECT_EQ(two_->v.frags, 0.0f);
}

// A life starts with the jackhammer and the machine gun; the level's
// weapons are holywars' own, by their ids, the rocket launcher too, whose
// class name dmc has as well.
TEST_F(GameModuleHolywarsTest, PlayersStartWithTheJackhammerAndTheGunAndPickUpHolywarsWeapons)
{
    Level();
    EXPECT_EQ(one_->v.weapons, (1 << 15) | (1 << 17));
    const struct {
        const char *item;
        int id;
    } cases[] = {{"weapon_rocketlauncher", 18}, {"weapon_railgun", 20}, {"weapon_doubleshotgun", 16}};
    float x = 500.0f;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item);
        std::string origin = std::to_string(static_cast<int>(x)) + " 500 16";
        Spawn(c.item, {{"origin", origin.c_str()}});
        size_t from = gm_messages.size();
        Place(one_, Vector(x, 500, 36));
        Frame(kStep);
        EXPECT_TRUE(one_->v.weapons & (1 << c.id));
        std::vector<const GmMessage *> picked = Sent("WeapPickup", one_, from);
        ASSERT_EQ(picked.size(), 1u);
        EXPECT_EQ(Numbers(*picked[0]), std::vector<int>{c.id});
        x += 300.0f;
    }
}

struct VoteCase {
    const char *label;
    std::vector<const char *> before;   // typed before the call
    std::vector<const char *> during;   // typed while it is open
    std::vector<const char *> after;    // typed after it closed
    std::vector<const char *> answers;  // the logged answers of One, in order
};

void PrintTo(const VoteCase &c, std::ostream *out) { *out << c.label; }

class GameModuleHolywarsVoteTest : public GameModuleHolywarsTest, public ::testing::WithParamInterface<VoteCase> {};

TEST_P(GameModuleHolywarsVoteTest, AnswersCountOncePerCallWhileItIsOpen)
{
    const VoteCase &c = GetParam();
    Level();
    for (const char *command : c.before)
        Command(one_, command);
    size_t from = gm_messages.size(), log = LogSize();
    // Up to the call.
    while (Sent("HudText", one_, from).empty() && sim_engine.globals.time < 300.0f)
        Frame(kStep);
    for (edict_t *client : {one_, two_}) {
        std::vector<const GmMessage *> call = Sent("HudText", client, from);
        ASSERT_EQ(call.size(), 1u);
        ASSERT_FALSE(call[0]->values.empty());
        EXPECT_EQ(call[0]->values[0].text.compare(0, 10, "Voting for"), 0) << call[0]->values[0].text;
    }
    float called = sim_engine.globals.time;
    Run(3.0f, kStep);
    for (const char *command : c.during)
        Command(one_, command);
    Run(30.0f, kStep);
    for (const char *command : c.after)
        Command(one_, command);
    std::vector<ToolGameLine> answers = Logged(TOOL_LINE_VOTE, log);
    ASSERT_EQ(answers.size(), c.answers.size());
    for (size_t i = 0; i < answers.size(); i++) {
        EXPECT_EQ(answers[i].player, 1);
        EXPECT_EQ(answers[i].weapon, c.answers[i]);
        EXPECT_NEAR(answers[i].value, 3.0, 0.01) << "seconds since the call at " << called;
    }
    EXPECT_TRUE(Sent("TextMsg", one_, from).empty()) << "the answers are commands of the game";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GameModuleHolywarsVoteTest,
    ::testing::Values(VoteCase{"yes", {}, {"vote_yes"}, {}, {"yes"}}, VoteCase{"no", {}, {"vote_no"}, {}, {"no"}},
                      VoteCase{"a second answer is not counted", {}, {"vote_yes", "vote_no"}, {}, {"yes"}},
                      VoteCase{"before any call", {"vote_yes"}, {}, {}, {}},
                      VoteCase{"after the vote closed", {}, {}, {"vote_yes"}, {}}),
    [](const ::testing::TestParamInfo<VoteCase> &info) { return std::to_string(info.index); });

// Up and across towards the target, once for a step onto the pad.
TEST_F(GameModuleHolywarsTest, AJumpPadThrowsAPlayerTowardsItsTargetOnce)
{
    Level();
    Spawn("info_jumppad_target", {{"origin", "400 0 100"}, {"targetname", "up"}});
    edict_t *pad = Spawn("trigger_jumppad", {{"target", "up"}});
    pad->v.absmin = Vector(-1064, -32, 0);
    pad->v.absmax = Vector(-936, 32, 8);
    Place(one_, Vector(-1000, 0, 36));
    Frame(kStep);
    EXPECT_GT(one_->v.velocity.z, 0.0f);
    EXPECT_GT(one_->v.velocity.x, 0.0f) << "towards the target";
    EXPECT_NEAR(one_->v.velocity.y, 0.0f, 1e-3f);
    one_->v.velocity = Vector();
    Frame(kStep);
    EXPECT_EQ(one_->v.velocity, Vector()) << "standing on, not thrown again";
    Place(one_, Vector(-1000, 300, 36));
    Frame(kStep);
    Place(one_, Vector(-1000, 0, 36));
    Frame(kStep);
    EXPECT_GT(one_->v.velocity.z, 0.0f) << "stepping on again throws again";
}

}  // namespace

#endif  // ZORV_SIM_TOOL_PATH
