// Server control end to end through the console: the listen-server host's
// bot commands and the replies it reads, the same words from anyone else
// reaching the game module untouched, and a server outside deathmatch,
// where the system stays out of the way.
#include <algorithm>

#include "server_control_support.h"

namespace {

using Texts = std::vector<std::string>;

// One typed line and the complete list of texts the host must read back, in order. The lists are
// compared whole, so a surplus reply fails as surely as a missing one, and an empty list means the
// command must stay silent.
struct ReplyCase {
    std::string line;
    Texts replies;
};

// A numeric setting, its default and its highest value (the lowest is 0).
struct NumericSetting {
    const char *name;
    int initial;
    // Highest accepted value, itself included: the cases expect high to be stored and high + 1 to
    // be refused.
    int high;
};

// Each row becomes five cases in HostReplyCases, so a changed default or limit of a setting needs
// an edit here alone.
const NumericSetting numeric_settings[] = {
    {"bot_strafe_percent", 20, 100},    {"bot_chat_percent", 10, 100},      {"bot_taunt_percent", 20, 100},
    {"bot_whine_percent", 10, 100},     {"bot_chat_tag_percent", 80, 100},  {"bot_chat_drop_percent", 10, 100},
    {"bot_chat_swap_percent", 10, 100}, {"bot_chat_lower_percent", 50, 100}, {"bot_grenade_time", 15, 60},
    {"bot_logo_percent", 40, 100},
};

std::string Is(const std::string &name, int value) { return name + " is " + std::to_string(value) + "\n"; }
std::string Invalid(const std::string &name) { return "invalid " + name + " value!\n"; }

// The host's commands in the order typed; each case sees the settings the
// cases before it left.
std::vector<ReplyCase> HostReplyCases()
{
    // Order matters, because the settings persist from case to case. A refused value gives two
    // replies, the complaint and then the unchanged setting: "botskill 0" and "botskill 6" both
    // leave the initial 4. "botskill 5x" shows that the leading digits count and the rest is
    // dropped.
    std::vector<ReplyCase> cases = {
        {"botskill 0", {"invalid botskill value!\n", "botskill is 4\n"}},
        {"botskill 6", {"invalid botskill value!\n", "botskill is 4\n"}},
        {"botskill", {"botskill is 4\n"}},
        {"botskill 1", {"botskill is 1\n"}},
        {"botskill 5x", {"botskill is 5\n"}},
        {"bot_reaction_time", {"bot_reaction_time is 2\n"}},
        {"bot_reaction_time 0", {"bot_reaction_time is DISABLED\n"}},
        {"bot_reaction_time 4", {"invalid bot_reaction_time value!\n", "bot_reaction_time is DISABLED\n"}},
        {"bot_reaction_time 3", {"bot_reaction_time is 3\n"}},
        {"observer", {"observer mode DISABLED\n"}},
        {"observer 1", {"observer mode ENABLED\n"}},
        {"observer", {"observer mode ENABLED\n"}},
        {"observer 0", {"observer mode DISABLED\n"}},
        {"botdontshoot", {"botdontshoot DISABLED\n"}},
        {"botdontshoot 7", {"botdontshoot ENABLED\n"}},
        {"botdontshoot 0", {"botdontshoot DISABLED\n"}},
        {"random_color", {"random_color ENABLED\n"}},
        {"random_color 0", {"random_color DISABLED\n"}},
        {"debug_engine", {"debug_engine enabled!\n"}},
        {"botstop", {}},
        {"botstart", {}},
    };
    // For bot_grenade_time the five cases are: the query reads 15, 61 and -1 are refused and leave
    // 15, 60 is accepted, and "abc" gives 0. The refusals come before the first accepted value, so
    // they can still expect the default.
    for (const NumericSetting &s : numeric_settings) {
        std::string name = s.name;
        cases.push_back({name, {Is(name, s.initial)}});
        cases.push_back({name + " " + std::to_string(s.high + 1), {Invalid(name), Is(name, s.initial)}});
        cases.push_back({name + " -1", {Invalid(name), Is(name, s.initial)}});
        cases.push_back({name + " " + std::to_string(s.high), {Is(name, s.high)}});
        // A word without digits reads as 0, which is in range and therefore accepted. Running this
        // after the highest value was stored tells a real change to 0 apart from a command that
        // was ignored.
        cases.push_back({name + " abc", {Is(name, 0)}});
    }
    return cases;
}

// Fixture for a listen server whose host types the commands; StartListen has to run first, since
// host_ stays -1 until then.
class HostConsoleTest : public ServerControlTest {
protected:
    void StartListen()
    {
        ServerSetup setup;
        setup.dedicated = false;
        Start(setup);
        SimRunSeconds(0.5);
        host_ = HostIndex();
        ASSERT_GT(host_, 0);
    }

    int host_ = -1;
};

TEST_F(HostConsoleTest, EachCommandRepliesToTheHostAndNeverReachesTheModule)
{
    StartListen();
    // Marked after the start, so that module calls made while the host was joining do not count.
    size_t module_from = ModuleCallCount();
    // All cases share one server, because later replies depend on settings made by earlier lines.
    for (const ReplyCase &c : HostReplyCases())
        EXPECT_EQ(HostTypes(c.line.c_str()), c.replies) << c.line;
    EXPECT_TRUE(ModuleCalls(SC_GAME_CLIENT_COMMAND, module_from).empty());
}

// The module's own answer to a command it does not know, which shows the
// word it read.
std::string ModuleAnswer(const std::string &line)
{
    // Without a space, find gives npos and substr keeps the whole line: "kill" yields "Unknown
    // command: kill\n", while "min_bots 3" yields "Unknown command: min_bots\n".
    return "Unknown command: " + line.substr(0, line.find(' ')) + "\n";
}

TEST_F(HostConsoleTest, OtherCommandsOfTheHostGoOnToTheModule)
{
    StartListen();
    // Near misses of the host's words: a capital letter, a trailing s, and min_bots, max_bots and
    // pause, which work in the configuration file but are not host commands.
    const char *const lines[] = {"Botskill 2", "min_bots 3", "max_bots 3", "pause 4", "addbots", "kill"};
    for (const char *line : lines) {
        // Both marks are retaken for each line, so the counts of one call and one text below
        // belong to this line alone.
        size_t module_from = ModuleCallCount();
        size_t from = sim_server.messages.size();
        SimClientCommand(host_, line);
        std::vector<const SimCall *> calls = ModuleCalls(SC_GAME_CLIENT_COMMAND, module_from);
        ASSERT_EQ(calls.size(), 1u) << line;
        // The first argument of the recorded call is the sender's entity, which proves that the
        // command was passed on in the host's name.
        EXPECT_EQ(calls[0]->args[0], SimValueOf(SimEntity(host_))) << line;
        std::vector<ServerText> texts = TextsTo(host_, from);
        ASSERT_EQ(texts.size(), 1u) << line;
        EXPECT_EQ(texts[0].dest, HUD_PRINTCONSOLE) << line;
        EXPECT_EQ(texts[0].text, ModuleAnswer(line));
    }
    // Had case been ignored, "Botskill 2" would have been taken as the host's command and this
    // query would read 2 rather than the default 4.
    EXPECT_EQ(HostTypes("botskill"), Texts{"botskill is 4\n"}) << "Botskill is another word";
    EXPECT_TRUE(Joins().empty()) << "addbots is another word";
}

TEST_F(HostConsoleTest, BotsStopThinkingBetweenBotstopAndBotstart)
{
    StartListen();
    HostTypes("addbot gina Ann");
    HostTypes("addbot barney Bob");
    std::vector<SimPlayerInfo> bots = Bots();
    ASSERT_EQ(bots.size(), 2u);

    // Counts the recorded player moves from index from onwards whose first argument is the entity
    // of one of the two bots; moves for other entities add nothing.
    auto moves_of_bots = [&](size_t from) {
        size_t count = 0;
        for (size_t i = from; i < sim_engine_calls.size(); i++) {
            const SimCall &call = sim_engine_calls[i];
            if (call.entry != SC_ENGINE_RUN_PLAYER_MOVE)
                continue;
            for (const SimPlayerInfo &bot : bots)
                count += call.args[0] == SimValueOf(SimEntity(bot.index)) ? 1 : 0;
        }
        return count;
    };

    // The phases build on each other: the first, with no command, shows that the bots move at all,
    // without which the zero after botstop would prove nothing, and the last shows that the stop
    // can be undone.
    struct Phase {
        const char *command;
        bool thinking;
    } phases[] = {{nullptr, true}, {"botstop", false}, {"botstart", true}};
    for (const Phase &phase : phases) {
        if (phase.command)
            HostTypes(phase.command);
        // Taken after the command, so moves made before botstop took effect cannot spoil the
        // expected zero.
        size_t from = sim_engine_calls.size();
        SimRunSeconds(1.0);
        size_t moves = moves_of_bots(from);
        // Two bots at no fewer than 29 moves each make 58 in the simulated second. That is a lower
        // bound, whereas the stopped phase must have exactly none.
        if (phase.thinking)
            EXPECT_GE(moves, 2u * 29u) << (phase.command ? phase.command : "start") << ": a move per bot and frame";
        else
            EXPECT_EQ(moves, 0u) << phase.command;
    }
}

struct OtherSender {
    const char *label;
    bool dedicated;
};

// GoogleTest finds this overload by argument type and prints the label instead of the raw bytes of
// the parameter.
void PrintTo(const OtherSender &c, std::ostream *out) { *out << c.label; }

// Runs the same lines from a guest on both server kinds: beside a host on a listen server, and on
// a dedicated server, which has no host.
class NotTheHostTest : public ServerControlTest, public ::testing::WithParamInterface<OtherSender> {};

TEST_P(NotTheHostTest, TheHostsCommandsFromAnyoneElseReachTheModuleUnchanged)
{
    ServerSetup setup;
    setup.dedicated = GetParam().dedicated;
    Start(setup);
    SimRunSeconds(0.5);
    std::string reason;
    int guest = SimAddHuman("Guest", false, &reason);
    ASSERT_GT(guest, 0) << reason;
    SimRunSeconds(0.5);

    // Words the plug-in answers itself when the host types them, some with values it would refuse,
    // such as "botskill 0", so a leaked complaint would show up as a second text.
    const char *const lines[] = {"botskill 0", "botskill 2", "addbot gina Ann", "bot_reaction_time 0",
                                 "bot_chat_percent 99", "observer 1", "botdontshoot 1", "random_color 0",
                                 "debug_engine", "botstop", "botstart"};
    for (const char *line : lines) {
        size_t module_from = ModuleCallCount();
        size_t from = sim_server.messages.size();
        SimClientCommand(guest, line);
        std::vector<const SimCall *> calls = ModuleCalls(SC_GAME_CLIENT_COMMAND, module_from);
        ASSERT_EQ(calls.size(), 1u) << line;
        EXPECT_EQ(calls[0]->args[0], SimValueOf(SimEntity(guest))) << line;
        std::vector<ServerText> texts = TextsTo(guest, from);
        ASSERT_EQ(texts.size(), 1u) << line << ": only the module answers";
        EXPECT_EQ(texts[0].dest, HUD_PRINTCONSOLE) << line;
        EXPECT_EQ(texts[0].text, ModuleAnswer(line)) << "the module read the word as typed";
    }
    // Leaves time for a delayed effect, such as a bot joining in a later frame, before its absence
    // is checked.
    SimRunSeconds(1.0);
    EXPECT_TRUE(Joins().empty()) << "no bot was added";
    EXPECT_EQ(DebugLogLines(), std::vector<std::string>{}) << "the debug log stayed off";
}

// The labels contain spaces, which test names do not allow, so no name generator is passed and
// GoogleTest numbers the instances.
INSTANTIATE_TEST_SUITE_P(Senders, NotTheHostTest,
                         ::testing::Values(OtherSender{"a player on a listen server", false},
                                           OtherSender{"a client of a dedicated server", true}));

struct OutsideCase {
    const char *label;
    bool dedicated;
};

void PrintTo(const OutsideCase &c, std::ostream *out) { *out << c.label; }

// Runs with the deathmatch variable at 0 on both server kinds, with a configuration file present
// that would add bots in deathmatch.
class OutsideDeathmatchTest : public ServerControlTest, public ::testing::WithParamInterface<OutsideCase> {};

TEST_P(OutsideDeathmatchTest, NoneOfTheSystemsWorkRunsAndEveryCallReachesTheModule)
{
    ServerSetup setup;
    setup.dedicated = GetParam().dedicated;
    setup.cvars = {{"deathmatch", "0"}};
    setup.files = {{"valve/ZORV_bot.cfg", "addbot gina Ann\nmax_bots 4\n"}};
    Start(setup);
    ASSERT_EQ(sim_engine.globals.deathmatch, 0.0f);
    std::string reason;
    int guest = SimAddHuman("Guest", false, &reason);
    ASSERT_GT(guest, 0) << reason;
    // A listen server does not poll the variable even in deathmatch, so setting it would prove
    // something on a dedicated server alone.
    if (setup.dedicated)
        SimCvarSet("ZORV_bot", "addbot");

    // Calls and frames are both marked here and compared as differences, which leaves out whatever
    // ran during the start and the guest's joining.
    size_t frames_from = ModuleCalls(SC_GAME_START_FRAME).size();
    int frame_from = sim_server.frame;
    // Longer than the 60 seconds after which max_bots starts to fill a deathmatch server, so a bot
    // from that source would have joined by now.
    SimRunSeconds(70.0);
    EXPECT_EQ(ModuleCalls(SC_GAME_START_FRAME).size() - frames_from, static_cast<size_t>(sim_server.frame - frame_from))
        << "the module's frame runs in every frame";

    EXPECT_TRUE(Joins().empty()) << "no bot from the file, the variable or max_bots";
    if (setup.dedicated) {
        EXPECT_STREQ(SimCvarString("ZORV_bot"), "addbot") << "the variable is not polled";
    }
    std::vector<std::string> console = SimAlertTexts(at_console);
    // rfind with position 0 is a prefix test: no console text may announce that a configuration
    // file is being run.
    EXPECT_TRUE(std::none_of(console.begin(), console.end(),
                             [](const std::string &t) { return t.rfind("Executing ", 0) == 0; }));
    EXPECT_TRUE(DebugLogLines().empty()) << "not even the message registrations are written";

    // On a listen server the host is the stricter sender, since in deathmatch the plug-in would
    // keep these words from the module. A dedicated server has no host, so the guest types them.
    int sender = setup.dedicated ? guest : HostIndex();
    const char *const lines[] = {"botskill 0", "addbot gina Ann", "debug_engine"};
    for (const char *line : lines) {
        size_t module_from = ModuleCallCount();
        size_t from = sim_server.messages.size();
        SimClientCommand(sender, line);
        EXPECT_EQ(ModuleCalls(SC_GAME_CLIENT_COMMAND, module_from).size(), 1u) << line;
        std::vector<ServerText> texts = TextsTo(sender, from);
        ASSERT_EQ(texts.size(), 1u) << line << ": only the module answers";
        EXPECT_EQ(texts[0].text, ModuleAnswer(line));
    }
    SimRunSeconds(1.0);
    EXPECT_TRUE(Joins().empty());
    EXPECT_TRUE(DebugLogLines().empty()) << "debug_engine from the host is the module's word here";
    // The guest accounts for one connection on a dedicated server, and host and guest for two on a
    // listen server. These are lower bounds, because the call list is read from its beginning.
    EXPECT_GE(ModuleCalls(SC_GAME_CLIENT_CONNECT).size(), setup.dedicated ? 1u : 2u);
    EXPECT_GE(ModuleCalls(SC_GAME_CLIENT_PUT_IN_SERVER).size(), setup.dedicated ? 1u : 2u);
}

INSTANTIATE_TEST_SUITE_P(Servers, OutsideDeathmatchTest,
                         ::testing::Values(OutsideCase{"listen", false}, OutsideCase{"dedicated", true}));

}  // namespace
