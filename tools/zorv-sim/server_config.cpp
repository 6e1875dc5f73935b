// What the stand-in server is started with: the game and its module, the
// maps folder, listen or dedicated, frame rate and seed, and the files put
// into the game folder first — the waypoint files found beside the levels
// (so that the plug-in finds them under <game>/maps), the configuration
// file as the game's ZORV_bot.cfg, the chat file as its ZORV_bot_chat.txt,
// and the logo file as its ZORV_bot_logo.cfg beside a decal file.
#include <dirent.h>

#include <algorithm>
#include <cstdlib>

#include "engine/sim_engine.h"
#include "zorv_sim.h"

static bool ToolEndsWith(const std::string &text, const std::string &end)
{
    return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Names of the waypoint files in a folder, sorted.
static std::vector<std::string> ToolWaypointFiles(const std::string &folder)
{
    std::vector<std::string> names;
    DIR *dir = opendir(folder.c_str());
    if (!dir)
        return names;
    while (dirent *entry = readdir(dir)) {
        if (ToolEndsWith(entry->d_name, ".ZORV_wpt"))
            names.push_back(entry->d_name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

// Adds a file of the caller's to the game folder's files.
static bool ToolAddFile(const std::string &from, const std::string &to, SimServerConfig *config, std::string *error)
{
    std::string bytes;
    if (!SimReadFile(from, &bytes)) {
        *error = "cannot read " + from;
        return false;
    }
    config->files.push_back({to, bytes});
    return true;
}

bool ToolServerConfig(const ToolOptions &options, SimServerConfig *config, std::string *error)
{
    config->game = options.game;
    config->plugin_path = options.plugin;
    config->module_path = options.module;
    config->maps_dir = options.maps;
    config->map = options.map;
    config->dedicated = options.dedicated;
    config->host_name = TOOL_HOST_NAME;
    config->fps = options.fps;
    config->seed = options.seed;
    config->capture_stdout = true;
    for (const std::string &name : ToolWaypointFiles(options.maps)) {
        if (!ToolAddFile(options.maps + "/" + name, options.game + "/maps/" + name, config, error))
            return false;
    }
    if (!options.cfg.empty() && !ToolAddFile(options.cfg, options.game + "/ZORV_bot.cfg", config, error))
        return false;
    if (!options.chat_file.empty() &&
        !ToolAddFile(options.chat_file, options.game + "/ZORV_bot_chat.txt", config, error))
        return false;
    if (options.logo_file.empty())
        return true;
    if (!ToolAddFile(options.logo_file, options.game + "/ZORV_bot_logo.cfg", config, error))
        return false;
    config->files.push_back({options.game + "/decals.wad", ToolDecalWad(ToolDecalNames(config->files.back().value))});
    return true;
}

// The words of each configuration line as the plug-in reads them: leading
// spaces skipped, tabs as spaces, runs of spaces as one, comments ('#')
// and empty lines left out; a command word and up to five arguments, the
// fifth taking the rest of the line.
static std::vector<std::vector<std::string>> ToolConfigLines(const std::string &bytes)
{
    std::vector<std::vector<std::string>> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = bytes.size();
        std::string line;
        for (size_t i = start; i < end; i++) {
            char c = bytes[i] == '\t' ? ' ' : bytes[i];
            if (c != ' ' || (!line.empty() && line.back() != ' '))
                line += c;
        }
        start = end + 1;
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> words;
        size_t at = 0;
        while (words.size() < 5 && at <= line.size()) {
            size_t space = line.find(' ', at);
            words.push_back(line.substr(at, space == std::string::npos ? std::string::npos : space - at));
            at = space == std::string::npos ? line.size() + 1 : space + 1;
        }
        if (at <= line.size())
            words.push_back(line.substr(at));
        lines.push_back(words);
    }
    return lines;
}

// A skill word: a leading integer 1..5, else 0.
static int ToolSkillWord(const std::vector<std::string> &words, size_t at)
{
    int skill = at < words.size() ? std::atoi(words[at].c_str()) : 0;
    return skill >= 1 && skill <= 5 ? skill : 0;
}

static std::vector<std::vector<std::string>> ToolReadConfig(const ToolOptions &options)
{
    std::string bytes;
    if (options.cfg.empty() || !SimReadFile(options.cfg, &bytes))
        return {};
    return ToolConfigLines(bytes);
}

int ToolBotSkill(const ToolOptions &options)
{
    if (options.skill > 0)
        return options.skill;
    int skill = 4;
    for (const std::vector<std::string> &words : ToolReadConfig(options)) {
        int found = words[0] == "botskill" ? ToolSkillWord(words, 1) : 0;
        skill = found ? found : skill;
    }
    return skill;
}

std::vector<ToolNamedSkill> ToolConfigSkills(const ToolOptions &options, bool team_layout)
{
    size_t name_at = team_layout ? 3 : 2, skill_at = team_layout ? 4 : 3;
    std::vector<ToolNamedSkill> skills;
    for (const std::vector<std::string> &words : ToolReadConfig(options)) {
        int skill = words[0] == "addbot" ? ToolSkillWord(words, skill_at) : 0;
        if (skill && name_at < words.size() && !words[name_at].empty())
            skills.push_back({words[name_at], skill});
    }
    return skills;
}
