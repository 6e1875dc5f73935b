// holywars end to end: the simulator runs the real plug-in in the stand-in
// engine on the shrine level, a dedicated server with eight bots for 600 s.
// The bots are in play at once and move, they take the halo (the game plays
// the halo mode) and fight over it only, and every bot answers every vote
// it is called to, two to five seconds after the call unless it was dead
// meanwhile.
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/zorv_sim_readers.h"
#include "e2e/zorv_sim_run.h"

#ifdef ZORV_SIM_TOOL_PATH

namespace {

constexpr int kFps = 30;
// The plug-in answers a whole number of seconds from 2 to 5 after the call,
// at its next think; the log stamps the answer one frame or two later.
constexpr double kEarliest = 2.0;
constexpr double kLatest = 5.0 + 2.0 / kFps;
// A bot dead at the answer's time answers once it is back: dying and a
// forced respawn take this long at most.
constexpr double kBackFromDeath = 6.0;

// One line of the event log, "[    t] text", split.
struct LogLine {
    double time;
    std::string text;
};

std::vector<LogLine> ReadLog(const std::string &out)
{
    std::vector<LogLine> lines;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        size_t close = line.find("] ");
        if (line.empty() || line[0] != '[' || close == std::string::npos)
            continue;
        lines.push_back({std::stod(line.substr(1, close - 1)), line.substr(close + 2)});
    }
    return lines;
}

// A vote answer: "<name> voted yes <seconds> s after the call".
struct Answer {
    std::string name;
    double time;
    double delay;
};

bool ReadAnswer(const LogLine &line, Answer *answer)
{
    static const std::string kVoted = " voted yes ";
    size_t at = line.text.find(kVoted);
    if (at == std::string::npos || line.text.find(" s after the call") == std::string::npos)
        return false;
    answer->name = line.text.substr(0, at);
    answer->time = line.time;
    answer->delay = std::stod(line.text.substr(at + kVoted.size()));
    return true;
}

bool EndsWith(const std::string &text, const std::string &end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// True when the named bot died in the window: killed by another, by
// itself or by the world, with or without the weapon named.
bool KilledBetween(const std::vector<LogLine> &log, const std::string &name, double from, double to)
{
    const std::string by_other = " killed " + name;
    for (const LogLine &line : log) {
        const std::string &text = line.text;
        bool victim = text.find(by_other + " (") != std::string::npos || EndsWith(text, by_other) ||
                      text.rfind(name + " killed themself", 0) == 0 || text.rfind(name + " died", 0) == 0;
        if (victim && line.time >= from && line.time <= to)
            return true;
    }
    return false;
}

class ZorvSimHolywars : public ZorvSimScratch, public ::testing::WithParamInterface<int> {
protected:
    void Run()
    {
        std::string report = dir_ + "/shrine.json";
        run_ = TestRunTool(ZORV_SIM_TOOL_PATH,
                           {"--game", "holywars", "--map", "shrine", "--dedicated", "--bots", "8", "--seconds", "600",
                            "--fps", std::to_string(kFps), "--seed", std::to_string(GetParam()), "--report", report},
                           dir_);
        read_ = run_.status == 0 && TestParseJson(TestReadFile(report), &report_);
    }

    std::vector<std::string> BotNames() const
    {
        std::vector<std::string> names;
        for (const TestJson &player : report_["players"].items) {
            if (player["bot"].boolean)
                names.push_back(player["name"].text);
        }
        return names;
    }

    ToolRun run_;
    TestJson report_;
    bool read_ = false;
};

}  // namespace

// Deathmatch, so nothing holds a bot back from play; the halo is taken in
// every seed and the report counts it for the taker.
TEST_P(ZorvSimHolywars, BotsPlayAtOnceAndTakeTheHalo)
{
    Run();
    ASSERT_TRUE(read_) << run_.err;
    ASSERT_EQ(BotNames().size(), 8u);
    double halos = 0.0;
    for (const TestJson &player : report_["players"].items) {
        if (!player["bot"].boolean)
            continue;
        SCOPED_TRACE(player["name"].text);
        EXPECT_LT(player["seconds_observing"].number, 10.0);
        ASSERT_EQ(player["seconds_to_first_move"].kind, TestJson::NUMBER) << "it never moved";
        EXPECT_LT(player["seconds_to_first_move"].number, 10.0);
        EXPECT_GT(player["distance"].number, 1000.0);
        halos += player["halos_taken"].number;
    }
    EXPECT_GE(halos, 1.0);
    EXPECT_EQ(report_["totals"]["halos_taken"].number, halos);
    EXPECT_NE(run_.out.find(" took the halo"), std::string::npos);
}

// Every vote reaches every bot, and each answers once: from two to five
// seconds after the call, or later only when it was killed between the
// call's eve and its answer.
TEST_P(ZorvSimHolywars, EveryBotAnswersEveryVote)
{
    Run();
    ASSERT_TRUE(read_) << run_.err;
    std::vector<LogLine> log = ReadLog(run_.out);
    // Answers grouped by the call they answer (its time, to a tenth).
    std::map<long, std::vector<Answer>> votes;
    for (const LogLine &line : log) {
        Answer answer;
        if (ReadAnswer(line, &answer))
            votes[static_cast<long>((answer.time - answer.delay) * 10.0 + 0.5)].push_back(answer);
    }
    ASSERT_GE(votes.size(), 2u) << run_.out;
    std::vector<std::string> bots = BotNames();
    for (const auto &vote : votes) {
        double call = vote.first / 10.0;
        SCOPED_TRACE("the vote called at " + std::to_string(call));
        std::map<std::string, int> answers;
        for (const Answer &answer : vote.second) {
            answers[answer.name]++;
            EXPECT_GE(answer.delay, kEarliest) << answer.name;
            if (answer.delay > kLatest) {
                EXPECT_TRUE(KilledBetween(log, answer.name, call - kBackFromDeath, answer.time))
                    << answer.name << " answered " << answer.delay << " s after the call, alive";
            }
        }
        for (const std::string &bot : bots)
            EXPECT_EQ(answers[bot], 1) << bot;
    }
}

// The name of the player a kill line tells died, empty for another line:
// "<killer> killed <victim>", "<victim> killed themself", "<victim> died",
// each perhaps followed by " (<weapon>)".
std::string Victim(const std::string &text)
{
    std::string line = text;
    size_t weapon = line.rfind(" (");
    if (weapon != std::string::npos && line.back() == ')')
        line.erase(weapon);
    for (const char *end : {" killed themself", " died"}) {
        if (EndsWith(line, end))
            return line.substr(0, line.size() - std::string(end).size());
    }
    size_t killed = line.find(" killed ");
    return killed == std::string::npos ? std::string() : line.substr(killed + 8);
}

// In the halo mode a bot that does not hold the halo attacks only its
// holder: once the holder is dead, nobody hurts anybody until the halo is
// taken again (the blast that killed the holder aside, in the same frame),
// and while it is held, its holder is hit.
TEST_P(ZorvSimHolywars, WithoutAHolderNobodyFights)
{
    Run();
    ASSERT_TRUE(read_) << run_.err;
    std::string holder;
    double lost = -1.0;   // when the last holder died
    int hits_on_holders = 0;
    for (const LogLine &line : ReadLog(run_.out)) {
        const std::string &text = line.text;
        if (EndsWith(text, " took the halo")) {
            holder = text.substr(0, text.size() - std::string(" took the halo").size());
            continue;
        }
        if (!holder.empty() && Victim(text) == holder) {
            holder.clear();
            lost = line.time;
            continue;
        }
        size_t hit = text.find(" hit ");
        if (hit == std::string::npos || text.find(" with ", hit) == std::string::npos)
            continue;
        if (holder.empty()) {
            EXPECT_LE(line.time, lost + 1e-3) << "with nobody holding the halo: " << text;
        } else {
            hits_on_holders += text.compare(hit + 5, holder.size() + 6, holder + " with ") == 0;
        }
    }
    EXPECT_GE(hits_on_holders, 1);
}

INSTANTIATE_TEST_SUITE_P(Seeds, ZorvSimHolywars, ::testing::Range(1, 6),
                         [](const ::testing::TestParamInfo<int> &info) { return "seed" + std::to_string(info.param); });

#endif  // ZORV_SIM_TOOL_PATH
