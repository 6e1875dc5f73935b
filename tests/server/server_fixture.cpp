// The server-control test fixture: extra engine and module stand-ins, a
// temporary game directory, and the server's state put back to its start.
#include "server/server_fixture.h"

#include <cstdlib>
#include <cstring>
#include <unistd.h>

ServerRecorder recorder;

ServerSettingsSnapshot ServerTakeSettings()
{
    // The snapshot has room for 12 numbers and 3 flags. The setting tables must not grow past that
    // unless the arrays in the header grow with them.
    ServerSettingsSnapshot s{};
    for (int i = 0; i < server_int_setting_count; i++)
        s.ints[i] = *server_int_settings[i].value;
    for (int i = 0; i < server_flag_setting_count; i++)
        s.flags[i] = *server_flag_settings[i].value;
    // The two bot limits are saved by name, next to the values reached through the tables.
    s.min_bots = min_bots;
    s.max_bots = max_bots;
    return s;
}

// Taken during static initialisation, before any test changed a setting.
static const ServerSettingsSnapshot start_settings = ServerTakeSettings();

static void RestoreSettings(const ServerSettingsSnapshot &s)
{
    // The tables hold pointers to the settings, so this writes to the server's real variables.
    for (int i = 0; i < server_int_setting_count; i++)
        *server_int_settings[i].value = s.ints[i];
    for (int i = 0; i < server_flag_setting_count; i++)
        *server_flag_settings[i].value = s.flags[i];
    min_bots = s.min_bots;
    max_bots = s.max_bots;
}

static void ResetServerState()
{
    // State here is global and outlives a test. A new server variable that tests can change needs
    // a line in this function, or its value leaks into the next test.
    RestoreSettings(start_settings);
    bots_stopped = false;
    jumppads_off = false;
    debug_engine = false;
    ConfigClose();
    previous_frame_time = -1.0f;
    bot_check_time = 60.0f;
    respawn_time = 0.0f;
    client_update_time = 0.0f;
    cvar_check_time = 0.0f;
    need_initial_cfg = true;
    level_spawned = false;
    host_ready = false;
    num_bots = 0;
    prev_num_bots = 0;
    welcome_time = 0.0f;
    welcome_sent = false;
    // The loop variable is a reference to the pointer; a plain copy would leave the table
    // unchanged.
    for (edict_t *&client : clients)
        client = nullptr;
    listenserver_edict = nullptr;
    is_dedicated_server = false;
    ctfdetect_edict = nullptr;
    tfdetect_edict = nullptr;
    BotPoolClear();
}

// Engine stand-ins beyond the fake engine's own.

static edict_t *CreateFakeClient(const char *netname)
{
    // Slot 0 belongs to the world, so the search starts at 1 and takes the lowest free slot. When
    // none is free the answer is null and nothing is recorded, which lets a test play a full
    // server.
    for (int i = 1; i <= fake.globals.maxClients; i++) {
        if (FakeEntity(i)->free) {
            edict_t *e = FakePlayer(i, netname);
            recorder.created.push_back({netname, fake.globals.time, e});
            return e;
        }
    }
    return nullptr;
}

static void RunPlayerMove(edict_t *e, const float *angles, float forward, float side, float up,
                          unsigned short buttons, byte impulse, byte msec)
{
    recorder.moves.push_back({e, Vector(angles), forward, side, up, buttons, impulse, msec});
    // This is an assignment, not an added bit, so every other flag is lost, FL_FAKECLIENT
    // included. The server has to cope with that after the move.
    if (recorder.move_respawns)
        e->v.flags = FL_CLIENT;
}

static int PrecacheSound(char *s)
{
    recorder.precached_sounds.push_back(s);
    // Counted after the push, so the first sound gets index 1 and 0 is never handed out.
    return static_cast<int>(recorder.precached_sounds.size());
}

static int PrecacheModel(char *s)
{
    recorder.precached_models.push_back(s);
    // The offset keeps model indexes apart from small numbers such as 0 or a sound's index; the
    // first model gets 41.
    return 40 + static_cast<int>(recorder.precached_models.size());
}

static void CVarRegister(cvar_t *cvar) { recorder.registered.push_back(cvar); }
static void GetGameDir(char *dir) { std::strcpy(dir, "valve"); }
// Does nothing, so the test stays in its level and must play the rest itself with
// DropBotsForLevelChange and StartLevel.
static void ChangeLevel(char *, char *) {}

// Module stand-ins.

static void Note(const char *entry) { recorder.module_entries.push_back(entry); }
static void ModuleGameInit() { Note("pfnGameInit"); }
static int ModuleSpawn(edict_t *) { Note("pfnSpawn"); return recorder.spawn_answer; }
static void ModuleKeyValue(edict_t *, KeyValueData *) { Note("pfnKeyValue"); }
static qboolean ModuleClientConnect(edict_t *, const char *, const char *address, char *)
{
    Note("pfnClientConnect");
    // A std::string must not be built from a null pointer, so a missing address is recorded as an
    // empty one.
    recorder.connect_addresses.push_back(address ? address : "");
    return 1;
}
static void ModuleClientDisconnect(edict_t *) { Note("pfnClientDisconnect"); }
static void ModuleClientKill(edict_t *) { Note("pfnClientKill"); }
static void ModuleClientPutInServer(edict_t *) { Note("pfnClientPutInServer"); }
static void ModuleClientUserInfoChanged(edict_t *, char *) { Note("pfnClientUserInfoChanged"); }
static void ModuleStartFrame() { Note("pfnStartFrame"); }
static void ModulePlayerCustomization(edict_t *, customization_t *) { Note("pfnPlayerCustomization"); }
static int ModuleInconsistentFile(const edict_t *, const char *, char *) { Note("pfnInconsistentFile"); return 1; }
static void ModuleUpdateClientData(const edict_t *, int sendweapons, clientdata_t *cd)
{
    Note("pfnUpdateClientData");
    // Weapons are filled in only when asked for; otherwise the caller's data stays as it was.
    if (sendweapons)
        cd->weapons = recorder.update_client_weapons;
}

static void PlayerFunction(entvars_t *) {}

static void InstallStandIns()
{
    engine_funcs.pfnCreateFakeClient = CreateFakeClient;
    engine_funcs.pfnRunPlayerMove = RunPlayerMove;
    engine_funcs.pfnPrecacheSound = PrecacheSound;
    engine_funcs.pfnPrecacheModel = PrecacheModel;
    engine_funcs.pfnCVarRegister = CVarRegister;
    engine_funcs.pfnGetGameDir = GetGameDir;
    engine_funcs.pfnChangeLevel = ChangeLevel;

    // The fake engine's client-command stand-in stays: it records what the
    // module saw of a faked command.
    module_funcs.pfnGameInit = ModuleGameInit;
    module_funcs.pfnSpawn = ModuleSpawn;
    module_funcs.pfnKeyValue = ModuleKeyValue;
    module_funcs.pfnClientConnect = ModuleClientConnect;
    module_funcs.pfnClientDisconnect = ModuleClientDisconnect;
    module_funcs.pfnClientKill = ModuleClientKill;
    module_funcs.pfnClientPutInServer = ModuleClientPutInServer;
    module_funcs.pfnClientUserInfoChanged = ModuleClientUserInfoChanged;
    module_funcs.pfnStartFrame = ModuleStartFrame;
    module_funcs.pfnPlayerCustomization = ModulePlayerCustomization;
    module_funcs.pfnInconsistentFile = ModuleInconsistentFile;
    module_funcs.pfnUpdateClientData = ModuleUpdateClientData;
    bot_player_function = PlayerFunction;
}

void ServerTest::SetUp()
{
    // The order matters: the fake engine is reset first, then this fixture's entries are put in
    // place, and the server state is reset last.
    FakeEngineReset(16);
    recorder = ServerRecorder();
    InstallStandIns();
    ResetServerState();

    old_cwd = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "zorv-server-XXXXXX").string();
    // mkdtemp writes the real name over the X characters, so it needs the string's own buffer, and
    // game_root is set only afterwards.
    ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
    game_root = pattern;
    std::filesystem::current_path(game_root);
}

void ServerTest::TearDown()
{
    // The configuration file is closed and the old directory restored before the temporary one is
    // deleted. Passing an error code keeps a failed removal from throwing.
    ConfigClose();
    std::filesystem::current_path(old_cwd);
    std::error_code ignored;
    std::filesystem::remove_all(game_root, ignored);
}

void ServerTest::ResetSettings()
{
    RestoreSettings(start_settings);
}

void ServerTest::StartGame(bool dedicated, int32_t module)
{
    // Both values must be set before GameInit runs, since it copies the dedicated answer into
    // is_dedicated_server.
    fake.dedicated = dedicated;
    mod_id = module;
    GameInit();
}

void ServerTest::StartLevel(const char *map)
{
    fake.globals.mapname = FakeString(map);
    Spawn(FakeEntity(0));
    // The first frame runs at the current time, so starting a level does not move the clock.
    FrameAt(fake.globals.time);
}

void ServerTest::FrameAt(float time)
{
    fake.globals.time = time;
    StartFrame();
}

void ServerTest::RunUntil(float time, float step)
{
    // The clock stops at the last full step: from 0 to 1.2 by 0.5 there are frames at 0.5 and 1.0.
    // The step must be above 0 or the loop never ends, and a step such as 0.1 can miss the final
    // frame through rounding.
    while (fake.globals.time + step <= time)
        FrameAt(fake.globals.time + step);
}

edict_t *ServerTest::ConnectHost(int index)
{
    edict_t *host = FakePlayer(index, "host");
    char reason[128] = "";
    // The server's connect entry runs before the player is put in the game, as in a real engine.
    // Its answer is not checked here.
    ClientConnect(host, "host", "loopback", reason);
    ClientPutInServer(host);
    return host;
}

edict_t *ServerTest::ConnectHuman(int index, const char *name)
{
    edict_t *human = FakePlayer(index, name);
    char reason[128] = "";
    ClientConnect(human, name, "192.168.0.7:27005", reason);
    ClientPutInServer(human);
    return human;
}

void ServerTest::DropBotsForLevelChange()
{
    // All bots are marked before the first one is disconnected, so each disconnect already sees
    // the complete set of marks.
    for (BotRecord &bot : bots) {
        if (bot.is_used)
            bot.respawn_state = RESPAWN_NEEDED;
    }
    for (BotRecord &bot : bots) {
        if (bot.is_used && bot.edict) {
            ClientDisconnect(bot.edict);
            // Freeing the slot lets CreateFakeClient hand it out again. The record must still hold
            // its edict after the disconnect for this line to work.
            bot.edict->free = 1;
        }
    }
}

void ServerTest::WriteFile(const std::string &relative, const std::string &text)
{
    std::filesystem::path path = game_root / relative;
    std::filesystem::create_directories(path.parent_path());
    // An existing file is replaced, and binary mode keeps line endings as given. The stream closes
    // on return, so the server can read the full text at once.
    std::ofstream out(path, std::ios::binary);
    out << text;
}

std::string ServerTest::DebugLogText()
{
    std::ifstream in(game_root / "ZORV_bot.txt", std::ios::binary);
    // A missing log and an empty one both give an empty string.
    if (!in)
        return std::string();
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> ServerTest::RepliesTo(edict_t *pEntity)
{
    std::vector<std::string> texts;
    for (const FakeMessage &m : FakeMessagesWithId(FakeUserMsgId("TextMsg"))) {
        // A plain reply has two writes, the destination and the text. Messages to other clients or
        // with a different number of writes are left out without a failure.
        if (m.entity != pEntity || m.writes.size() != 2)
            continue;
        EXPECT_EQ(m.writes[0].value, HUD_PRINTNOTIFY);
        texts.push_back(m.writes[1].text);
    }
    return texts;
}
