// Command-line options of the simulator: parsing with strict number checks,
// the usage text, the defaults taken from the build (the plug-in and the game
// module next to the tool, the source tree's sample levels, the tool's sample
// chat and logo files), and the check that the files named exist.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "zorv_sim.h"

// Turns the command line into a filled ToolOptions. ToolParseOptions walks the arguments in order,
// storing values as it meets them, then checks the game and map names and last fills in defaults
// and absolute paths. Options with a value are looked up in a table whose kind selects the range
// check. The first failure ends the walk with a reason in error. ToolCheckFiles is a separate
// later step: it expects parsed options, because it tests the final paths on disk.
static const char tool_usage[] =
    "usage: zorv-sim [options]\n"
    "  --game DIR        game module directory: valve, tfc, ... (default valve)\n"
    "  --map NAME        level NAME.level from the maps folder (default arena)\n"
    "  --bots N          bots to add, 0..32 (default 4)\n"
    "  --listen          listen server: a scripted human host types addbot (default)\n"
    "  --dedicated       dedicated server: bots are added through the ZORV_bot variable\n"
    "  --seconds S       match length in seconds (default 60)\n"
    "  --fps N           server frames per second, 10..1000 (default 30)\n"
    "  --seed N          seed of the engine's random numbers (default 1)\n"
    "  --skill N         skill 1..5 of the bots added (default: the plug-in's botskill)\n"
    "  --cfg FILE        installed as the game's ZORV_bot.cfg\n"
    "  --chat-file FILE  installed as the game's ZORV_bot_chat.txt (default: the tool's sample)\n"
    "  --no-chat-file    install no chat file: bots say nothing\n"
    "  --logo-file FILE  installed as the game's ZORV_bot_logo.cfg, with a decal file holding\n"
    "                    sample logos and these names (default: the tool's sample)\n"
    "  --no-logo-files   install neither: bots spray no logos\n"
    "  --report FILE     write the JSON report\n"
    "  --svg FILE        write the top-down picture\n"
    "  --profile FILE    write where the plug-in's frames spend their time (JSON; not repeatable)\n"
    "  --plugin PATH     the plug-in library (default: the one built next to the tool)\n"
    "  --module PATH     the stand-in game module (default: the one built next to the tool)\n"
    "  --maps DIR        folder of the levels (default: the source tree's sim/maps)\n"
    "  --help            this text\n";

const char *ToolUsage()
{
    return tool_usage;
}

// The folder holding the running executable, or "." when unknown.
static std::string ToolOwnFolder()
{
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    // readlink writes no terminator, so one byte of the buffer is held back for the zero stored
    // below.
    if (length <= 0)
        return ".";
    path[length] = '\0';
    char *slash = std::strrchr(path, '/');
    if (!slash)
        return ".";
    *slash = '\0';
    // Cutting at the slash of "/zorv-sim" leaves an empty string, which has to become the root
    // folder.
    return path[0] ? std::string(path) : std::string("/");
}

// A whole decimal integer within low..high; nothing else may follow.
static bool ToolParseInt(const char *text, long long low, long long high, long long *out)
{
    // strtoll reads empty text as 0 without an error, so it must be refused here.
    if (!text || !*text)
        return false;
    char *end = nullptr;
    // A successful call never clears errno, so an older error would otherwise be taken for an
    // overflow of this number.
    errno = 0;
    long long value = std::strtoll(text, &end, 10);
    // Trailing text shows in end: "30x" stops at the x, and "abc" stops at its first letter. out
    // is written only when the checks pass.
    if (errno != 0 || *end != '\0' || value < low || value > high)
        return false;
    *out = value;
    return true;
}

// A whole decimal number above 0 and at most high.
static bool ToolParseSeconds(const char *text, float high, float *out)
{
    if (!text || !*text)
        return false;
    char *end = nullptr;
    errno = 0;
    double value = std::strtod(text, &end);
    // Written as !(value > 0.0) so that "nan", for which every comparison is false, is refused
    // too. Fractions and exponents are accepted: "1.5e1" reads as 15.
    if (errno != 0 || *end != '\0' || !(value > 0.0) || value > high)
        return false;
    *out = static_cast<float>(value);
    return true;
}

// Options that take a value, with what they fill.
enum ToolValueKind { TOOL_TEXT, TOOL_BOTS, TOOL_SECONDS, TOOL_FPS, TOOL_SEED, TOOL_SKILL };

// One row of the option table. text points to a member of ToolOptions, so the text options share
// one assignment in ToolSetValue; it is null for the numeric kinds, which have their own cases
// there.
struct ToolValueOption {
    const char *name;
    int kind;
    std::string ToolOptions::*text;
};

// A TOOL_TEXT row must name a member, since ToolSetValue uses the pointer without a test. A new
// text option that holds a path must also join the list in ToolFillDefaults.
static const ToolValueOption tool_value_options[] = {
    {"--game", TOOL_TEXT, &ToolOptions::game},       {"--map", TOOL_TEXT, &ToolOptions::map},
    {"--cfg", TOOL_TEXT, &ToolOptions::cfg},         {"--report", TOOL_TEXT, &ToolOptions::report},
    {"--svg", TOOL_TEXT, &ToolOptions::svg},         {"--plugin", TOOL_TEXT, &ToolOptions::plugin},
    {"--module", TOOL_TEXT, &ToolOptions::module},   {"--maps", TOOL_TEXT, &ToolOptions::maps},
    {"--bots", TOOL_BOTS, nullptr},                  {"--seconds", TOOL_SECONDS, nullptr},
    {"--fps", TOOL_FPS, nullptr},                    {"--seed", TOOL_SEED, nullptr},
    {"--skill", TOOL_SKILL, nullptr},                {"--profile", TOOL_TEXT, &ToolOptions::profile},
    {"--chat-file", TOOL_TEXT, &ToolOptions::chat_file}, {"--logo-file", TOOL_TEXT, &ToolOptions::logo_file},
};

// Names must match in full, so "--bot" does not find "--bots". The result points into the static
// table and stays valid.
static const ToolValueOption *ToolFindValueOption(const std::string &name)
{
    for (const ToolValueOption &option : tool_value_options) {
        if (name == option.name)
            return &option;
    }
    return nullptr;
}

// Stores one option's value; false with a reason when it is out of range.
static bool ToolSetValue(const ToolValueOption &option, const char *value, ToolOptions *options,
                         std::string *error)
{
    long long number = 0;
    bool ok = true;
    switch (option.kind) {
    case TOOL_TEXT:
        // Empty text is an error, so "--cfg=" cannot be used to unset a file.
        ok = value[0] != '\0';
        if (ok)
            options->*option.text = value;
        break;
    case TOOL_BOTS:
        // When the check fails number is still 0 and is stored all the same; the false result then
        // makes ToolParseOptions give up.
        ok = ToolParseInt(value, 0, TOOL_MAX_BOTS, &number);
        options->bots = static_cast<int>(number);
        break;
    case TOOL_SECONDS:
        ok = ToolParseSeconds(value, TOOL_MAX_SECONDS, &options->seconds);
        break;
    case TOOL_FPS:
        ok = ToolParseInt(value, TOOL_MIN_FPS, TOOL_MAX_FPS, &number);
        options->fps = static_cast<int>(number);
        break;
    case TOOL_SEED:
        // long long holds the whole 32-bit range, so the cast below loses nothing and "-1" is
        // refused instead of wrapping round.
        ok = ToolParseInt(value, 0, UINT32_MAX, &number);
        options->seed = static_cast<uint32_t>(number);
        break;
    case TOOL_SKILL:
        // 0 is refused because ToolBotSkill takes only a skill above 0 as given by the caller, and
        // otherwise looks in the configuration file.
        ok = ToolParseInt(value, 1, 5, &number);
        options->skill = static_cast<int>(number);
        break;
    }
    if (!ok)
        *error = std::string("bad value for ") + option.name + ": '" + value + "'";
    return ok;
}

// The game directory and map name become folder and file names: plain words only.
static bool ToolIsPlainName(const std::string &name)
{
    if (name.empty() || name.size() > 63)
        return false;
    for (char c : name) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                     c == '-' || c == '.';
        if (!plain)
            return false;
    }
    // Slashes have already failed the loop; refusing a leading dot also rules out "." and "..", so
    // the name stays one folder or file below its parent.
    return name[0] != '.';
}

// The match runs inside a temporary folder: paths given relative to the
// caller's folder are made absolute first.
static void ToolMakeAbsolute(std::string *path)
{
    // Empty must stay empty: ToolCheckFiles and ToolServerConfig read it as no file.
    if (path->empty() || (*path)[0] == '/')
        return;
    char here[PATH_MAX];
    if (getcwd(here, sizeof(here)))
        *path = std::string(here) + "/" + *path;
}

static void ToolFillDefaults(ToolOptions *options)
{
    std::string own = ToolOwnFolder();
    // An empty path means the option was not given; a path from the caller is kept.
    if (options->plugin.empty())
        options->plugin = own + "/" + ZORV_TOOL_PLUGIN_FILE;
    if (options->module.empty())
        options->module = own + "/" + ZORV_TOOL_MODULE_FILE;
    if (options->maps.empty())
        options->maps = ZORV_TOOL_MAPS_DIR;
    if (options->chat_file.empty())
        options->chat_file = std::string(ZORV_TOOL_SAMPLES_DIR) + "/ZORV_bot_chat.txt";
    if (options->logo_file.empty())
        options->logo_file = std::string(ZORV_TOOL_SAMPLES_DIR) + "/ZORV_bot_logo.cfg";
    // Cleared after the defaults are set, so --no-chat-file wins over the sample and over
    // --chat-file, in whatever order they were typed.
    if (options->no_chat_file)
        options->chat_file.clear();
    if (options->no_logo_files)
        options->logo_file.clear();
    // Output paths belong here as well as input ones: "out.json" typed in /work becomes
    // "/work/out.json" instead of landing in the temporary folder.
    std::string *paths[] = {&options->cfg,    &options->report, &options->svg,       &options->plugin,
                            &options->module, &options->maps,   &options->profile,   &options->chat_file,
                            &options->logo_file};
    for (std::string *path : paths)
        ToolMakeAbsolute(path);
}

// Splits "--name=value" into its two parts; value is null without '='.
static std::string ToolOptionName(const char *arg, const char **inline_value)
{
    // The first '=' splits, so "--cfg=a=b.cfg" gives "--cfg" and "a=b.cfg". The value points into
    // arg and is not copied.
    const char *equals = std::strchr(arg, '=');
    *inline_value = equals ? equals + 1 : nullptr;
    return equals ? std::string(arg, static_cast<size_t>(equals - arg)) : std::string(arg);
}

// One argument at argv[*at]; advances *at past the value it used.
static bool ToolParseOne(int argc, char **argv, int *at, ToolOptions *options, std::string *error)
{
    const char *inline_value = nullptr;
    std::string name = ToolOptionName(argv[*at], &inline_value);
    // Flags match only without '='. "--listen=1" falls through to the table, is not found there
    // and is reported as unknown. After --help the remaining arguments are still parsed and can
    // still fail.
    if (!inline_value && (name == "--help" || name == "-h")) {
        options->help = true;
        return true;
    }
    if (!inline_value && (name == "--listen" || name == "--dedicated")) {
        // Both flags write the same field, so the last one typed decides.
        options->dedicated = name == "--dedicated";
        return true;
    }
    if (!inline_value && (name == "--no-chat-file" || name == "--no-logo-files")) {
        (name == "--no-chat-file" ? options->no_chat_file : options->no_logo_files) = true;
        return true;
    }
    const ToolValueOption *option = ToolFindValueOption(name);
    if (!option) {
        *error = "unknown option '" + name + "'";
        return false;
    }
    const char *value = inline_value;
    if (!value) {
        // The next argument is taken even when it starts with a dash, so "--bots -1" is reported
        // as a bad value, not a missing one.
        if (*at + 1 >= argc) {
            *error = "missing value for " + name;
            return false;
        }
        // Moves the caller's loop index too: for "--bots 8" at positions 1 and 2, at becomes 2
        // here and the loop goes on at 3.
        value = argv[++*at];
    }
    return ToolSetValue(*option, value, options, error);
}

// On false, options may be partly filled with the values stored before the failure. A repeated
// option overwrites its earlier value.
bool ToolParseOptions(int argc, char **argv, ToolOptions *options, std::string *error)
{
    for (int at = 1; at < argc; at++) {
        if (!ToolParseOne(argc, argv, &at, options, error))
            return false;
    }
    // Checked after the loop, so the names are tested even when no option set them.
    if (!ToolIsPlainName(options->game)) {
        *error = "bad game directory name '" + options->game + "'";
        return false;
    }
    if (!ToolGameSupported(options->game)) {
        *error = "unsupported game '" + options->game + "' (valve, tfc, velmora, gearbox, frontline, holywars, dmc)";
        return false;
    }
    if (!ToolIsPlainName(options->map)) {
        *error = "bad map name '" + options->map + "'";
        return false;
    }
    // Must follow the loop, because the defaults depend on which paths are still empty and on the
    // two --no flags.
    ToolFillDefaults(options);
    return true;
}

static bool ToolIsFile(const std::string &path)
{
    struct stat info;
    // stat follows links, so a link to a regular file passes while a folder does not.
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool ToolCheckFiles(const ToolOptions &options, std::string *error)
{
    struct Needed {
        const std::string *path;
        const char *what;
    };
    // With maps "/m" and map "arena" this is "/m/arena.level", so a misspelt map name is reported
    // as a missing map.
    std::string level = options.maps + "/" + options.map + ".level";
    const Needed needed[] = {
        {&options.plugin, "plug-in"},
        {&options.module, "game module"},
        {&level, "map"},
        {&options.cfg, "configuration file"},
        {&options.chat_file, "chat file"},
        {&options.logo_file, "logo file"},
    };
    for (const Needed &item : needed) {
        // Empty means the file is not wanted, as after --no-chat-file.
        if (item.path->empty())
            continue;
        if (!ToolIsFile(*item.path)) {
            *error = std::string(item.what) + " not found: " + *item.path;
            return false;
        }
    }
    return true;
}
