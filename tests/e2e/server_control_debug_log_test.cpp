// The debug log "ZORV_bot.txt" end to end: nothing is written, and no file
// is made, until the host types debug_engine; from then on
// the game entries write their lines as players come and go and levels
// change, and every hooked engine entry the module calls writes the line of
// its kind (its name, its name with its arguments, or nothing).
#include <algorithm>
#include <cinttypes>
#include <functional>
#include <map>

#include "e2e_support.h"
#include "server_control_support.h"

namespace {

using Texts = std::vector<std::string>;

class DebugLogTest : public ServerControlTest {};

// The lines the system writes for what the module and the engine do once the
// log is on, whoever causes them.
const char *const LOGGED_AFTER_SWITCH[] = {
    "ClientCommand: addbot gina Logged",
    "ClientConnect: pent=",
    "ClientPutInServer: ",
    "ClientDisconnect: ",
    "pfnChangeLevel:",
    "DispatchSpawn: ",
    "DispatchKeyValue: ",
};

// Runs much the same events twice, with the log off and then on, so that silence in the first half
// cannot be due to nothing having happened.
TEST_F(DebugLogTest, LinesAppearOnlyAfterDebugEngine)
{
    ServerSetup setup;
    setup.dedicated = false;
    Start(setup);
    int host = HostIndex();
    SimRunSeconds(1.0);
    // A bot, a human and a client command each pass through entries that would write a line if the
    // log were on.
    HostTypes("addbot gina Early");
    std::string reason;
    ASSERT_GT(SimAddHuman("Guest", false, &reason), 0) << reason;
    SimClientCommand(host, "say before");
    SimRunSeconds(2.0);

    EXPECT_FALSE(std::filesystem::exists(sim_server.game_root + "/ZORV_bot.txt"))
        << "the log file was made with the log off, the module's message registrations included";
    // Kept only for its length, which marks where the lines of the second half begin.
    std::vector<std::string> before = DebugLogLines();

    EXPECT_EQ(HostTypes("debug_engine"), Texts{"debug_engine enabled!\n"});
    HostTypes("addbot gina Logged");
    SimRunSeconds(1.0);
    // The kick is what brings about the ClientDisconnect line expected below.
    SimServerCommand("kick \"Logged\"");
    SimRunSeconds(1.0);
    // A writable array, because the engine entry takes a plain char pointer and a string literal
    // does not convert to one in C++.
    char map[] = "second";
    probe_->engine.pfnChangeLevel(map, nullptr);
    // The new level has to load before the log is read: its entities supply the DispatchSpawn and
    // DispatchKeyValue lines.
    SimRunSeconds(1.0);

    std::vector<std::string> after = DebugLogLines();
    // Drops what was there before the switch. This relies on the log only growing, so that the old
    // lines are still the first ones.
    after.erase(after.begin(), after.begin() + static_cast<long>(before.size()));
    // At least one line of each kind is enough, as the engine and the module cause further ones
    // whose number is of no interest here.
    for (const char *prefix : LOGGED_AFTER_SWITCH)
        EXPECT_GE(CountLinesStarting(after, prefix), 1) << "missing: " << prefix;
    // A spawn line holds the entity's address and then its class name, so the name is searched for
    // behind the prefix, with the space that precedes it.
    bool world = std::any_of(after.begin(), after.end(), [](const std::string &line) {
        return line.rfind("DispatchSpawn: ", 0) == 0 && line.find(" worldspawn") != std::string::npos;
    });
    EXPECT_TRUE(world) << "the new level's world is logged as it spawns";
}


// What a hooked entry writes once the log is on.
enum HookLine { LINE_NAME, LINE_ARGUMENTS, LINE_NONE, LINE_MESSAGE };

// Each of these writes its name and a colon and nothing more, such as "pfnTime:". A newly hooked
// entry must be put in exactly one of the four lists.
const char *const NAME_ONLY_HOOKS[] = {
    "pfnModelFrames", "pfnGetSpawnParms", "pfnSaveSpawnParms", "pfnMoveToOrigin", "pfnGetEntityIllum",
    "pfnFindEntityInSphere", "pfnFindClientInPVS", "pfnEntitiesInPVS", "pfnMakeStatic", "pfnEntIsOnFloor",
    "pfnDropToFloor", "pfnWalkMove", "pfnSetOrigin", "pfnEmitAmbientSound", "pfnServerExecute", "pfnCVarRegister",
    "pfnPvAllocEntPrivateData", "pfnPvEntPrivateData", "pfnFreeEntPrivateData", "pfnSzFromIndex", "pfnAllocString",
    "pfnGetVarsOfEnt", "pfnCRC32_Init", "pfnCRC32_ProcessBuffer", "pfnCRC32_ProcessByte", "pfnCRC32_Final",
    "pfnSetView", "pfnTime", "pfnCrosshairAngle", "pfnFreeFile", "pfnEndSection", "pfnCompareFileTime",
    "pfnGetGameDir", "pfnCvar_RegisterVariable", "pfnFadeClientVolume", "pfnCreateFakeClient", "pfnRunPlayerMove",
    "pfnNumberOfEntities", "pfnGetInfoKeyBuffer", "pfnIsMapValid", "pfnStaticDecal", "pfnBuildSoundMsg",
    "pfnIsDedicatedServer", "pfnInfo_RemoveKey", "pfnGetPhysicsKeyValue", "pfnSetPhysicsKeyValue",
    "pfnGetPhysicsInfoString", "pfnPrecacheEvent", "pfnPlaybackEvent", "pfnSetFatPVS", "pfnSetFatPAS",
    "pfnGetCurrentPlayer", "pfnCanSkipPlayer", "pfnDeltaSetFieldByIndex", "pfnSetGroupMask",
    "pfnCreateInstancedBaseline", "pfnCvar_DirectSet", "pfnForceUnmodified", "pfnGetPlayerStats",
    "pfnChangeLevel", "pfnClientPrintf", "pfnFunctionFromName", "pfnNameForFunction",
};

// A name added here also needs its format in ArgumentLines, unless it writes just its first
// argument as text. pfnClientCommand is the exception: CallEveryHook builds its line itself.
const char *const ARGUMENT_HOOKS[] = {
    "pfnPrecacheModel", "pfnPrecacheSound", "pfnSetModel", "pfnSetSize", "pfnCreateEntity", "pfnRemoveEntity",
    "pfnCreateNamedEntity", "pfnEmitSound", "pfnServerCommand", "pfnClientCommand", "pfnServerPrint",
    "pfnLoadFileForMe", "pfnSetClientMaxspeed", "pfnInfoKeyValue", "pfnSetKeyValue", "pfnSetClientKeyValue",
    "pfnPrecacheGeneric", "pfnGetPlayerUserId", "pfnCVarGetPointer", "pfnGetPlayerWONId", "pfnAddServerCommand",
};

// For these the test demands no line at all, even with the log on.
const char *const SILENT_HOOKS[] = {
    "pfnModelIndex", "pfnVecToYaw", "pfnVecToAngles", "pfnChangeYaw", "pfnChangePitch", "pfnFindEntityByString",
    "pfnMakeVectors", "pfnAngleVectors", "pfnTraceLine", "pfnTraceToss", "pfnTraceMonsterHull", "pfnTraceHull",
    "pfnTraceModel", "pfnTraceTexture", "pfnTraceSphere", "pfnGetAimVector", "pfnParticleEffect", "pfnLightStyle",
    "pfnDecalIndex", "pfnPointContents", "pfnCVarGetFloat", "pfnCVarGetString", "pfnCVarSetFloat",
    "pfnCVarSetString", "pfnPEntityOfEntOffset", "pfnEntOffsetOfPEntity", "pfnIndexOfEdict",
    "pfnPEntityOfEntIndex", "pfnFindEntityByVars", "pfnGetModelPtr", "pfnAnimationAutomove", "pfnGetBonePosition",
    "pfnGetAttachment", "pfnRandomLong", "pfnRandomFloat", "pfnCheckVisibility", "pfnDeltaSetField",
    "pfnDeltaUnsetField", "pfnDeltaAddEncoder", "pfnDeltaFindField", "pfnDeltaUnsetFieldByIndex", "pfnCmd_Args",
    "pfnCmd_Argv", "pfnCmd_Argc",
};

// The network-message hooks, whose lines belong to the message capture.
const char *const MESSAGE_HOOKS[] = {
    "pfnMessageBegin", "pfnMessageEnd", "pfnWriteByte", "pfnWriteChar", "pfnWriteShort", "pfnWriteLong",
    "pfnWriteAngle", "pfnWriteCoord", "pfnWriteString", "pfnWriteEntity", "pfnRegUserMsg",
};

// The kind of every hooked entry by its name.
std::map<std::string, HookLine> HookKinds()
{
    // A name found in two lists takes the kind of the later one and still counts once, so the map
    // comes out smaller than the lists together. The test's size check depends on that.
    std::map<std::string, HookLine> kinds;
    for (const char *name : NAME_ONLY_HOOKS)
        kinds[name] = LINE_NAME;
    for (const char *name : ARGUMENT_HOOKS)
        kinds[name] = LINE_ARGUMENTS;
    for (const char *name : SILENT_HOOKS)
        kinds[name] = LINE_NONE;
    for (const char *name : MESSAGE_HOOKS)
        kinds[name] = LINE_MESSAGE;
    return kinds;
}

std::string Hex(uintptr_t address)
{
    char text[32];
    // Lower-case digits with no 0x and no padding, as in the log: address 0x1a2b gives "1a2b", and
    // a null pointer gives "0".
    std::snprintf(text, sizeof(text), "%lx", static_cast<unsigned long>(address));
    return text;
}

const char *TextAt(const SimValue &value)
{
    // A zero address becomes an empty text, since building a std::string from a null pointer is
    // undefined.
    return value.address ? reinterpret_cast<const char *>(value.address) : "";
}

// The lines an entry of the argument kind writes for these arguments and answer.
Texts ArgumentLines(const std::string &name, const std::vector<SimValue> &a, const SimValue &answer,
                    const std::string &model)
{
    char number[64];
    // The arguments stand in the order of the engine call, counted from 0, so a[1] here is the
    // model name that follows the entity.
    if (name == "pfnSetModel")
        return {"pfnSetModel: edict=" + Hex(a[0].address) + " " + TextAt(a[1])};
    if (name == "pfnSetSize" || name == "pfnGetPlayerUserId" || name == "pfnGetPlayerWONId")
        return {name + ": " + Hex(a[0].address)};
    // The entity exists only once the call is done, so the line shows the answer and not an
    // argument.
    if (name == "pfnCreateEntity")
        return {"pfnCreateEntity: " + Hex(answer.address)};
    // Two log lines, the second beginning with a space. The model is handed in by the caller, who
    // read it before the entity was removed.
    if (name == "pfnRemoveEntity")
        return {"pfnRemoveEntity: " + Hex(a[0].address), " model=" + model};
    // The name is passed as an offset into the engine's string memory, so it must be added to the
    // string base to get the text.
    if (name == "pfnCreateNamedEntity")
        return {"pfnCreateNamedEntity: edict=" + Hex(answer.address) +
                " name=" + (sim_engine.globals.pStringBase + a[0].number)};
    // The sound is the third argument; the channel before it does not appear in the line.
    if (name == "pfnEmitSound")
        return {"pfnEmitSound: edict=" + Hex(a[0].address) + " sound=" + TextAt(a[2])};
    if (name == "pfnSetClientMaxspeed") {
        // %f writes six decimals, so a speed of 250 appears as "250.000000".
        std::snprintf(number, sizeof(number), "%f", a[1].real);
        return {"pfnSetClientMaxspeed: edict=" + Hex(a[0].address) + " speed=" + number};
    }
    if (name == "pfnInfoKeyValue")
        return {"pfnInfoKeyValue: " + std::string(TextAt(a[0])) + " " + TextAt(a[1])};
    // The info buffer in a[0] is left out, and only key and value are written.
    // pfnSetClientKeyValue has the client index in front as well, which moves its pair to a[2] and
    // a[3].
    if (name == "pfnSetKeyValue")
        return {"pfnSetKeyValue: " + std::string(TextAt(a[1])) + " " + TextAt(a[2])};
    if (name == "pfnSetClientKeyValue")
        return {"pfnSetClientKeyValue: " + std::string(TextAt(a[2])) + " " + TextAt(a[3])};
    if (name == "pfnLoadFileForMe")
        return {"pfnLoadFileForMe: filename=" + std::string(TextAt(a[0]))};
    // The second argument is a function, shown by its address.
    if (name == "pfnAddServerCommand")
        return {"pfnAddServerCommand: " + std::string(TextAt(a[0])) + " " + Hex(a[1].address)};
    // Reached by each name without a branch above, so a[0] has to be the address of a text. An
    // argument hook that starts with an entity or a number needs a branch of its own.
    return {name + ": " + TextAt(a[0])};   // the hooks that write one text
}

class HookLinesTest : public ServerControlTest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, before a server is started on top of it. The half
        // second lets the listen server get going before the first hook is called.
        ServerControlTest::SetUp();
        ServerSetup setup;
        setup.dedicated = false;
        Start(setup);
        SimRunSeconds(0.5);
    }

    // Replaces the shared sample entity, which the calls of one pass use and pfnRemoveEntity
    // removes. Class name and model are set because the log lines show them. A failed assertion
    // leaves only this helper, not the test that called it.
    void FreshSampleEntity()
    {
        e2e_sample_entity = SimCreateEntity();
        ASSERT_NE(e2e_sample_entity, nullptr);
        e2e_sample_entity->v.classname = SimAllocString("info_target");
        e2e_sample_entity->v.model = SimAllocString("models/e2e_sample.mdl");
    }

    // Calls every hooked entry the way the module would, with sample
    // arguments; answers the new log lines of each entry by its name.
    std::map<std::string, Texts> CallEveryHook()
    {
        // Needed at the start of each pass, because the pass before has removed its entity.
        FreshSampleEntity();
        std::map<std::string, Texts> written;
        // The last index is included, hence <= and not <.
        for (int i = 0; i <= ENGINE_HOOK_LAST; i++) {
            const std::string name = SimEngineEntryName(i);
            // Because 46 to 55 are left out, pfnRegUserMsg is the one message hook that this loop
            // reaches.
            if (i == 61 || i == 62 || (i >= 46 && i <= 55))
                continue;   // not hooked; and the message hooks need a message begun
            // The log is counted anew before each call, so that the lines found afterwards belong
            // to this entry alone.
            size_t before = DebugLogLines().size();
            // Must be read ahead of the call, as it can't be relied on once pfnRemoveEntity has
            // run. Only that entry's expected lines use it.
            std::string model = SimString(e2e_sample_entity->v.model);   // as the entity is removed
            std::vector<SimValue> args;
            SimValue answer;
            if (name == "pfnClientCommand") {
                // The entry takes a variable number of arguments and is therefore called by hand.
                // Its line shows the format and not the result: "echo %s" is expected and "text"
                // appears nowhere.
                char format[] = "echo %s\n";
                probe_->engine.pfnClientCommand(SimEntity(HostIndex()), format, "text");
                args = {SimValueOf(SimEntity(HostIndex()))};
            } else {
                // A failed call is noted and the loop goes on to the other entries. A fatal
                // assertion could not be used anyway, as it needs a function that returns void.
                EXPECT_TRUE(E2ECallEngineEntry(probe_->engine, i, &args, &answer)) << name;
            }
            Texts lines = DebugLogLines();
            written[name] = Texts(lines.begin() + static_cast<long>(before), lines.end());
            // The sample texts are reused by the next call: read them now.
            if (name == "pfnClientCommand")
                expected_[name] = {"pfnClientCommand: edict=" + Hex(args[0].address) + " cmd=echo %s"};
            else if (name == "pfnRegUserMsg")
                expected_[name] = {"pfnRegUserMsg: pszName=" + std::string(TextAt(args[0])) + " msg=" +
                                   std::to_string(answer.number)};
            else if (std::find(std::begin(ARGUMENT_HOOKS), std::end(ARGUMENT_HOOKS), name) != std::end(ARGUMENT_HOOKS))
                expected_[name] = ArgumentLines(name, args, answer, model);
        }
        return written;
    }

    // The lines the argument hooks and the registration write for the last calls.
    std::map<std::string, Texts> expected_;
};

TEST_F(HookLinesTest, EveryHookWritesTheLineOfItsKindOnlyOnceTheLogIsOn)
{
    std::map<std::string, HookLine> kinds = HookKinds();
    // Catches a hook that is in no list, and also one listed twice, since the map holds each name
    // once. The later steps look kinds up by name and need the map to be complete.
    ASSERT_EQ(kinds.size(), static_cast<size_t>(ENGINE_HOOKED_COUNT)) << "every hooked entry has one kind";

    // The silent pass has to come before the switch. It also fills expected_, but the second pass
    // overwrites those entries.
    std::map<std::string, Texts> off = CallEveryHook();
    for (const auto &[name, lines] : off) {
        EXPECT_EQ(lines, Texts{}) << name << " wrote with the log off";
    }

    ASSERT_EQ(HostTypes("debug_engine"), Texts{"debug_engine enabled!\n"});
    // Expected lines and written lines stem from the same pass. This matters because the sample
    // entity is new, and its address in the log may differ from that of the first pass.
    std::map<std::string, Texts> on = CallEveryHook();
    for (const auto &[name, lines] : on) {
        // Without this stop, kinds[name] would add the missing name with the value 0, which is
        // LINE_NAME, and the entry would be judged as that kind.
        ASSERT_TRUE(kinds.count(name)) << name << " is hooked but has no kind";
        switch (kinds[name]) {
        case LINE_NAME:
            // The whole list is compared, so a second line written during the call fails too.
            EXPECT_EQ(lines, Texts{name + ":"}) << name;
            break;
        case LINE_ARGUMENTS:
            EXPECT_EQ(lines, expected_[name]) << name;
            break;
        case LINE_NONE:
            EXPECT_EQ(lines, Texts{}) << name << " writes nothing";
            break;
        case LINE_MESSAGE:
            // Its line can be foretold, because it holds just the message name and the number that
            // the engine answered.
            if (name == "pfnRegUserMsg") {
                EXPECT_EQ(lines, expected_[name]);
            }
            break;   // the other lines belong to the message capture
        }
    }
}

// One thing that happens in the game, and the lines it writes once the log
// is on; the entity is the one the line names.
struct EntryCase {
    const char *label;
    // Does the thing and returns the entity concerned, whose address is turned into hex for the
    // expected lines.
    std::function<edict_t *()> act;
    // A function and not a fixed list, because the address is known only after act has run.
    std::function<Texts(const std::string &hex)> lines;
};

TEST_F(HookLinesTest, GameEntriesWriteTheirLinesOnlyOnceTheLogIsOn)
{
    // These buffers are captured by reference and used in both rounds, so they must live as long
    // as the table of cases.
    char infobuffer[] = "\\name\\Host\\model\\gordon";
    char message[256] = "";
    char key[] = "targetname", value[] = "e2e_target", classname[] = "info_target";
    // Filled by position: class name, key, value, and the handled mark, which starts at 0.
    KeyValueData data = {classname, key, value, 0};
    // Set by the first case and needed by the one in which the human leaves, so the order of the
    // cases must be kept. In the same way the map key case uses the entity made by the spawn case.
    int guest = -1;
    const EntryCase cases[] = {
        {"a human connects",
         [&] {
             std::string reason;
             guest = SimAddHuman("Guest", false, &reason);
             return SimEntity(guest);
         },
         [](const std::string &hex) { return Texts{"ClientConnect: pent=" + hex + " name=Guest", "ClientPutInServer: " + hex}; }},
        {"a command with six arguments",
         [&] {
             // The line holds the command and at most five arguments: "six" is typed but not
             // logged.
             SimClientCommand(HostIndex(), "say one two three four five six");
             return SimEntity(HostIndex());
         },
         [](const std::string &) { return Texts{"ClientCommand: say one two three four five"}; }},
        {"a command with empty arguments",
         [&] {
             // The empty argument vanishes together with its space, so the line reads "say two"
             // with a single space.
             SimClientCommand(HostIndex(), "say \"\" two");
             return SimEntity(HostIndex());
         },
         [](const std::string &) { return Texts{"ClientCommand: say two"}; }},
        {"the human leaves",
         [&] {
             // The number of the slot still leads to its entity after the human has left, so the
             // address can be taken afterwards.
             SimDisconnectClient(guest);
             return SimEntity(guest);
         },
         [](const std::string &hex) { return Texts{"ClientDisconnect: " + hex}; }},
        {"an entity spawns",
         [&] {
             // A fresh entity in each round, with the class name and model that the two expected
             // lines show.
             FreshSampleEntity();
             sim_plugin.dll_funcs.pfnSpawn(e2e_sample_entity);
             return e2e_sample_entity;
         },
         [](const std::string &hex) { return Texts{"DispatchSpawn: " + hex + " info_target", " model=models/e2e_sample.mdl"}; }},
        {"a map key",
         [&] {
             sim_plugin.dll_funcs.pfnKeyValue(e2e_sample_entity, &data);
             return e2e_sample_entity;
         },
         [](const std::string &hex) { return Texts{"DispatchKeyValue: " + hex + " targetname=e2e_target"}; }},
        {"the host kills itself",
         [&] {
             sim_plugin.dll_funcs.pfnClientKill(SimEntity(HostIndex()));
             return SimEntity(HostIndex());
         },
         [](const std::string &hex) { return Texts{"ClientKill: " + hex}; }},
        {"the host's user info changes",
         [&] {
             // The line repeats the whole buffer unchanged, backslashes included.
             sim_plugin.dll_funcs.pfnClientUserInfoChanged(SimEntity(HostIndex()), infobuffer);
             return SimEntity(HostIndex());
         },
         [&](const std::string &hex) {
             return Texts{"ClientUserInfoChanged: pEntity=" + hex + " infobuffer=" + infobuffer};
         }},
        {"a customisation",
         [&] {
             // No customisation data is passed, since the line names the player alone.
             sim_plugin.dll_funcs.pfnPlayerCustomization(SimEntity(HostIndex()), nullptr);
             return SimEntity(HostIndex());
         },
         [](const std::string &hex) { return Texts{"PlayerCustomization: " + hex}; }},
        {"an inconsistent file",
         [&] {
             sim_plugin.dll_funcs.pfnInconsistentFile(SimEntity(HostIndex()), "models/player.mdl", message);
             return SimEntity(HostIndex());
         },
         [](const std::string &hex) { return Texts{"InconsistentFile: " + hex + " filename=models/player.mdl"}; }},
    };

    // The round with the log off must come first, because the test switches the log on and never
    // off again.
    for (bool on : {false, true}) {
        if (on) {
            ASSERT_EQ(HostTypes("debug_engine"), Texts{"debug_engine enabled!\n"});
        }
        for (const EntryCase &c : cases) {
            size_t before = DebugLogLines().size();
            edict_t *entity = c.act();
            Texts lines = DebugLogLines();
            // What remains after the two filters below are the lines of the game entries, none of
            // which starts with "pfn". Engine calls made along the way therefore cannot upset the
            // comparison.
            Texts written(lines.begin() + static_cast<long>(before), lines.end());
            // The module's own registrations may come with what it does.
            written.erase(std::remove_if(written.begin(), written.end(),
                                         [](const std::string &line) { return line.rfind("pfnRegUserMsg: ", 0) == 0; }),
                          written.end());
            // So may the lines of the engine entries the module calls meanwhile.
            written.erase(std::remove_if(written.begin(), written.end(),
                                         [](const std::string &line) { return line.rfind("pfn", 0) == 0; }),
                          written.end());
            // Compares text, number and order of the lines. In the silent round the list must be
            // empty for the very same act.
            EXPECT_EQ(written, on ? c.lines(Hex(reinterpret_cast<uintptr_t>(entity))) : Texts{})
                << c.label << (on ? "" : " with the log off");
        }
    }
}

}  // namespace
