// The engine table as the module sees it after start-up: which entries are
// the plug-in's hooks, and that each hook hands the module's call to the
// engine unchanged (the client command formatted once, output to bots held
// back).
#include <algorithm>

#include "e2e_support.h"
#include "plugin_symbols.h"

// Compares, index by index, the engine's live function table, the table the module was given and
// the engine's original functions, then calls entries through the module's table to see what
// arrives. The helpers up front say by index which entries count as hooked, which are left to a
// case of their own, and in what order they are called. The calling cases note the length of the
// engine's call log, make a call and look only at what was logged since, so calls made during
// loading do not count.
static bool IsHooked(int index)
{
    // 61 and 62 lie inside the hooked range but stay the engine's own. The number of indexes
    // accepted here must equal ENGINE_HOOKED_COUNT, which the first case checks.
    return index <= ENGINE_HOOK_LAST && index != 61 && index != 62;
}

// Entries whose calls are checked on their own below or elsewhere: the
// variadic client command and the export-table translations.
static bool CheckedElsewhere(int index)
{
    // 78 and 79 must not reach the engine at all, so the check for exactly one engine call would
    // fail on them; 41 needs its format and finished text compared, not just its arguments.
    return index == 41 || index == 78 || index == 79;
}

// Index order, except that a message's writes come between its begin (46)
// and end (47), as a module sends them.
static std::vector<int> CallOrder()
{
    std::vector<int> order;
    for (int i = 0; i < ENGINE_FUNCS_COUNT; i++) {
        if (i != 47)
            order.push_back(i);
    }
    // 55 must already be in the list, because stepping one past end() would be undefined. The
    // order reads 46, 48 and so on to 55, then 47, then 56, with each index still present once.
    order.insert(std::find(order.begin(), order.end(), 55) + 1, 47);
    return order;
}

class EngineHooksTest : public E2ETest {};

TEST_F(EngineHooksTest, HooksReplaceEntriesOfTheEngineTableInPlace)
{
    LoadValve();
    // The library that holds the plug-in's start-up function stands for the plug-in, so a hook is
    // recognised by where its address lies and need not be known by name.
    const void *plugin = E2ELibraryOfFunction(sim_plugin.give_fnptrs);
    int hooked = 0;
    for (int i = 0; i < ENGINE_FUNCS_COUNT; i++) {
        const char *name = SimEngineEntryName(i);
        const void *module_sees = E2EEntryAddress(probe_->engine, i);
        const void *engine_own = E2EEntryAddress(sim_engine.funcs_original, i);
        EXPECT_EQ(E2EEntryAddress(sim_engine.funcs, i), module_sees) << name << ": the engine's table differs";
        if (!IsHooked(i)) {
            EXPECT_EQ(module_sees, engine_own) << name << " must stay the engine's own function";
            continue;
        }
        EXPECT_NE(module_sees, engine_own) << name << " is not hooked";
        EXPECT_EQ(E2ELibraryOf(module_sees), plugin) << name << " does not point into the plug-in";
        hooked++;
    }
    EXPECT_EQ(hooked, ENGINE_HOOKED_COUNT);
}

TEST_F(EngineHooksTest, EveryHookPassesTheCallOnWithTheSameArgumentsAndAnswer)
{
    LoadValve();
    SimEngineSetCommand("say \"hello there\" now");
    for (int i : CallOrder()) {
        if (!IsHooked(i) || CheckedElsewhere(i))
            continue;
        const char *name = SimEngineEntryName(i);
        size_t from = sim_engine_calls.size();
        std::vector<SimValue> args;
        SimValue answer;
        ASSERT_TRUE(E2ECallEngineEntry(probe_->engine, i, &args, &answer)) << name;

        std::vector<const SimCall *> reached = E2ECallsOf(sim_engine_calls, i, from);
        // None would mean the hook swallowed the call, two that it passed it on twice. Stopping
        // here also keeps the next line from reading an empty list.
        ASSERT_EQ(reached.size(), 1u) << name << " reached the engine's entry that often";
        const SimCall &call = *reached[0];
        ASSERT_EQ(call.args.size(), args.size()) << name;
        for (size_t a = 0; a < args.size(); a++)
            EXPECT_EQ(call.args[a], args[a]) << name << " argument " << a << ": engine got "
                                             << SimValueText(call.args[a]) << ", sent " << SimValueText(args[a]);
        EXPECT_EQ(answer, call.result) << name << ": answered " << SimValueText(answer) << ", engine answered "
                                       << SimValueText(call.result);
    }
}

// The fifteen entries after pfnGetPlayerAuthId, with which the engine's
// published table ends: the plug-in neither hooks nor drops them.
TEST_F(EngineHooksTest, TheTablesLastEntriesReachTheModuleAndThePluginAsTheEnginesOwn)
{
    const int last_entries[] = {144, 145, 146, 147, 148, 149, 150, 151, 152, 153, 154, 155, 156, 157, 158};
    LoadValve();
    // The plug-in's own table is checked besides the module's, because a copy that ends too early
    // could go unnoticed in what the module sees.
    auto *plugin_copy = static_cast<const enginefuncs_t *>(PluginSymbol("engine_funcs", STT_OBJECT));
    ASSERT_NE(plugin_copy, nullptr);
    // Pins the numbering: if an entry were added to or lost from the layout, the indexes above
    // would silently test other functions.
    ASSERT_EQ(std::string(SimEngineEntryName(157)), "pfnCheckParm");
    ASSERT_EQ(std::string(SimEngineEntryName(158)), "pfnPEntityOfEntIndexAllEntities");
    for (int i : last_entries) {
        const char *name = SimEngineEntryName(i);
        const void *engine_own = E2EEntryAddress(sim_engine.funcs_original, i);
        // With a null original, the two comparisons below would pass on entries that are just as
        // empty.
        ASSERT_NE(engine_own, nullptr) << name;
        EXPECT_EQ(E2EEntryAddress(probe_->engine, i), engine_own) << name << ": the module sees another function";
        EXPECT_EQ(E2EEntryAddress(*plugin_copy, i), engine_own) << name << ": the plug-in's copy lacks it";

        size_t from = sim_engine_calls.size();
        std::vector<SimValue> args;
        SimValue answer;
        ASSERT_TRUE(E2ECallEngineEntry(probe_->engine, i, &args, &answer)) << name;
        std::vector<const SimCall *> reached = E2ECallsOf(sim_engine_calls, i, from);
        ASSERT_EQ(reached.size(), 1u) << name << " reached the engine's entry that often";
        EXPECT_EQ(reached[0]->args.size(), args.size()) << name;
        EXPECT_EQ(reached[0]->result, answer) << name;
    }
}

struct ClientCommandCase {
    const char *label;
    const char *format;
    std::string argument;
    std::string expected;   // the text the engine gets, whole
};

TEST_F(EngineHooksTest, ClientCommandReachesTheEngineFormattedOnce)
{
    const std::string longer(600, 'a');
    // The second and third cases tell one formatting from two: "say %s%%" with "100" gives "say
    // 100%", and the argument "%s%d" must arrive as those four characters, where another pass
    // would take them for conversions. The last makes 606 characters and so takes the branch for
    // long texts.
    const ClientCommandCase cases[] = {
        {"plain text", "echo hello\n", "", "echo hello\n"},
        {"argument and percent sign", "say %s%%\n", "100", "say 100%\n"},
        {"argument holding conversions", "say %s\n", "%s%d", "say %s%d\n"},
        {"longer than the buffer", "echo %s\n", longer, "echo " + longer + "\n"},
    };
    LoadValve();
    edict_t *human = SimEntity(1);
    human->v.flags = FL_CLIENT;
    for (const ClientCommandCase &c : cases) {
        size_t from = sim_engine_calls.size();
        std::vector<char> format(c.format, c.format + std::strlen(c.format) + 1);
        probe_->engine.pfnClientCommand(human, format.data(), c.argument.c_str());

        std::vector<const SimCall *> reached = E2ECallsOf(sim_engine_calls, 41, from);
        ASSERT_EQ(reached.size(), 1u) << c.label;
        EXPECT_EQ(reached[0]->args[0], SimValueOf(human)) << c.label;
        // The engine's entry formats as well, so the finished text has to travel as the argument
        // of "%s"; passed as the format, its percent signs would be expanded again.
        EXPECT_EQ(reached[0]->format, "%s") << c.label;
        const std::string &text = reached[0]->text;
        if (c.expected.size() < 256) {
            EXPECT_EQ(text, c.expected) << c.label;
        } else {
            // A long command may be cut, but not below 255 characters and only at its end, so
            // whatever arrived must be the beginning of the expected text.
            EXPECT_GE(text.size(), 255u) << c.label;
            EXPECT_EQ(c.expected.compare(0, text.size(), text), 0) << c.label << ": not a prefix of the command";
        }
    }
}

TEST_F(EngineHooksTest, OutputForBotsNeverReachesTheEngine)
{
    LoadValve();
    edict_t *human = SimEntity(1);
    human->v.flags = FL_CLIENT;
    edict_t *bot = SimEntity(2);
    bot->v.flags = FL_CLIENT | FL_FAKECLIENT;
    char command[] = "echo %s\n";

    struct Target {
        edict_t *entity;
        // Calls of each kind that should arrive. The human's 1 is the control: it shows that the
        // bot's 0 is not just an entry that never gets through.
        size_t reaching;
    } targets[] = {{bot, 0}, {human, 1}};
    for (const Target &target : targets) {
        size_t from = sim_engine_calls.size();
        probe_->engine.pfnClientCommand(target.entity, command, "x");
        probe_->engine.pfnClientPrintf(target.entity, print_console, "printed\n");
        EXPECT_EQ(E2ECallsOf(sim_engine_calls, 41, from).size(), target.reaching) << "client command";
        EXPECT_EQ(E2ECallsOf(sim_engine_calls, 80, from).size(), target.reaching) << "client print";
    }
    ASSERT_EQ(sim_engine.client_prints.size(), 1u);
    EXPECT_EQ(sim_engine.client_prints[0].entity, human);
    EXPECT_EQ(sim_engine.client_prints[0].text, "printed\n");
}
