// Client slots end to end, as the engine hands them out and takes them
// back: bots that died (and were respawned by the module, which rewrites
// their flags) still leave with the other fake clients at a level change
// and all come back; a bot made in the slot of a player who left is a new
// player of the module; a human in the slot of a bot who left is nobody's
// bot.
#include <algorithm>

#include "server_control_support.h"

namespace {

using Names = std::vector<std::string>;

class ClientSlotTest : public ServerControlTest {
protected:
    // Starts a dedicated server whose configuration file adds the bots, and
    // runs until they are all in the game.
    void StartWithBots(const std::string &game, int max_clients, const std::string &config, size_t bots)
    {
        ServerSetup setup;
        setup.game = game;
        setup.max_clients = max_clients;
        setup.files = {{game + "/ZORV_bot.cfg", config}};
        Start(setup);
        ASSERT_TRUE(RunUntil([&] { return Bots().size() == bots; }, 40.0)) << "bots: " << Bots().size();
    }

    // The module kills a player (as a suicide would).
    void Kill(const char *name)
    {
        int index = SimFindClient(name);
        ASSERT_GT(index, 0) << name;
        probe_->table->pfnClientKill(SimEntity(index));
        ASSERT_NE(SimPlayer(index).deadflag, DEAD_NO) << name << " did not die";
    }

    // The bots in the game (put in server), by name.
    static Names BotsInGame()
    {
        Names names;
        for (const SimPlayerInfo &bot : Bots()) {
            if (sim_server.clients[bot.index].spawned)
                names.push_back(bot.name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // Slots held by a client that is not in the game.
    static Names ClientsNotInGame()
    {
        Names names;
        for (const SimPlayerInfo &player : SimPlayers()) {
            if (!sim_server.clients[player.index].spawned)
                names.push_back(player.name);
        }
        return names;
    }
};

TEST_F(ClientSlotTest, BotsThatDiedComeBackAfterALevelChangeAllOfThem)
{
    const Names all = {"Ann", "Bob", "Cat", "Dan", "Eve", "Fay"};
    // A full server: a slot left behind would keep a bot out.
    // The bots hold their fire: only the deaths the test deals count here.
    StartWithBots("valve", 6,
                  "botdontshoot 1\naddbot gina Ann\naddbot barney Bob\naddbot gordon Cat\n"
                  "addbot helmet Dan\naddbot robo Eve\naddbot zombie Fay\n",
                  6);
    for (const char *name : {"Ann", "Cat", "Eve"})
        Kill(name);
    SimRunSeconds(8.0);
    for (const SimPlayerInfo &bot : Bots())
        ASSERT_GT(bot.health, 0.0f) << bot.name << " was not respawned";

    SimServerCommand("changelevel second");
    int levels = sim_server.levels;
    ASSERT_TRUE(RunUntil([&] { return sim_server.levels > levels; }, 2.0)) << "no level change";
    SimRunSeconds(30.0);

    EXPECT_EQ(BotsInGame(), all);
    EXPECT_EQ(ClientsNotInGame(), Names{}) << "a slot stayed behind, connecting for ever";
}

TEST_F(ClientSlotTest, ABotInTheSlotOfABotThatLeftIsANewPlayer)
{
    StartWithBots("valve", 4, "addbot gina Ann\naddbot barney Bob\n", 2);
    int slot = SimFindClient("Ann");
    Kill("Ann");
    SimRunSeconds(1.0);
    ASSERT_EQ(probe_->player_deaths(slot), 1);
    ASSERT_NE(SimPlayer(slot).frags, 0.0f) << "the suicide costs a frag";

    SimServerCommand("kick \"Ann\"");
    SimRunFrame();
    ASSERT_EQ(SimFindClient("Ann"), -1);
    size_t from = sim_server.messages.size();
    SimCvarSet("ZORV_bot", "addbot helmet Cat");
    ASSERT_TRUE(RunUntil([] { return SimFindClient("Cat") > 0; }, 3.0));
    ASSERT_EQ(SimFindClient("Cat"), slot) << "the engine gives the new bot the slot that was left";

    EXPECT_EQ(probe_->player_deaths(slot), 0) << "no deaths of the bot that left";
    EXPECT_EQ(SimPlayer(slot).frags, 0.0f) << "nor its score";
    Names greetings;
    for (const SimMessage *message : SimMessagesNamed("TextMsg", from)) {
        if (message->values.size() >= 2 && message->values[1].text.find("has joined the game") != std::string::npos)
            greetings.push_back(message->values[1].text);
    }
    EXPECT_EQ(greetings, Names{"Cat has joined the game\n"}) << "the module greets it as a joining player";
}

// gearbox answers a bot's user id with 0; a human keeps the engine's.
TEST_F(ClientSlotTest, AHumanInTheSlotOfABotThatLeftIsNoBot)
{
    StartWithBots("gearbox", 4, "addbot gina Ann\naddbot barney Bob\n", 2);
    int slot = SimFindClient("Ann");
    int bob = SimFindClient("Bob");
    SimServerCommand("kick \"Ann\"");
    SimRunFrame();
    std::string reason;
    int human = SimAddHuman("Visitor", false, &reason);
    ASSERT_EQ(human, slot) << reason;
    SimRunFrame();

    EXPECT_EQ(probe_->engine.pfnGetPlayerUserId(SimEntity(human)), sim_server.clients[human].userid);
    EXPECT_GT(sim_server.clients[human].userid, 0);
    EXPECT_EQ(probe_->engine.pfnGetPlayerUserId(SimEntity(bob)), 0) << "the bot in the game is still a bot";
}

} // namespace
