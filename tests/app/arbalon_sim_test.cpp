// The built arbalon-sim program, run as a user runs it.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Outcome {
  int exitCode = -1;
  std::string out;
  std::string err;
};

std::string ShellQuoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) {
    if (c == '\'')
      q.append("'\\''");
    else
      q.push_back(c);
  }
  q.push_back('\'');
  return q;
}

std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

Outcome RunSim(const std::vector<std::string>& args) {
  const auto dir = std::filesystem::temp_directory_path();
  const std::string tag = std::to_string(::getpid());
  const auto out = dir / std::string("arbalon_sim_out_").append(tag);
  const auto err = dir / std::string("arbalon_sim_err_").append(tag);
  std::string command = ShellQuoted(ARBALON_SIM_PATH);
  for (const auto& a : args) command.append(" ").append(ShellQuoted(a));
  command.append(" >").append(ShellQuoted(out.string()));
  command.append(" 2>").append(ShellQuoted(err.string()));
  const int status = std::system(command.c_str());
  Outcome o;
  o.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  o.out = ReadAll(out);
  o.err = ReadAll(err);
  std::filesystem::remove(out);
  std::filesystem::remove(err);
  return o;
}

std::map<std::string, std::string> Fields(const std::string& text) {
  std::map<std::string, std::string> f;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    const auto eq = line.find('=');
    if (eq != std::string::npos && line.compare(0, eq, "message") != 0)
      f[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return f;
}

const std::vector<std::string> kMatchup = {
    "--set", "edOurSkill=50",       "--set", "edOurAgility=40",    "--set", "edOurCharisma=30",
    "--set", "edOurArmour=100",     "--set", "edOurDamageMin=5",   "--set", "edOurDamageMax=10",
    "--set", "edEnemySkill=45",     "--set", "edEnemyAgility=45",  "--set", "edEnemyCharisma=20",
    "--set", "edEnemyArmour=200",   "--set", "edEnemyDamageMin=4", "--set", "edEnemyDamageMax=12",
    "--set", "edEnemyLifePoints=90"};

TEST(ArbalonSim, RunsABatchAndPrintsEveryEditBox) {
  auto args = kMatchup;
  args.insert(args.end(), {"--set", "edSimulationCount=20000"});
  const Outcome o = RunSim(args);
  EXPECT_EQ(o.exitCode, 0) << o.err;
  EXPECT_EQ(o.err, "");
  auto f = Fields(o.out);
  EXPECT_EQ(f.size(), 32u);
  EXPECT_EQ(f["edProgress"], "20000");
  EXPECT_EQ(f["edOurAbsorb"], "0-1");
  EXPECT_EQ(f["edEnemyAbsorb"], "2-3");
  EXPECT_EQ(f["edOurCalcChance"], "52");
  // The model gives 24.2 %; 20000 fights put it within about a point.
  const double win = std::stod(f["edWinChance"]);
  EXPECT_GT(win, 22.5);
  EXPECT_LT(win, 26);
  EXPECT_EQ(o.out.find("message="), std::string::npos);
  EXPECT_EQ(o.out.substr(0, 14), "edOurStrength=");
}

TEST(ArbalonSim, NoBatchPrintsTheFieldsAsSetInUtf8) {
  const Outcome o = RunSim({"--set", "edOurStrength=Сила", "--no-batch"});
  EXPECT_EQ(o.exitCode, 0);
  auto f = Fields(o.out);
  EXPECT_EQ(f["edOurStrength"], "Сила");
  EXPECT_EQ(f["edSimulationCount"], "1000");
  EXPECT_EQ(f["edProgress"], "");
  EXPECT_EQ(f["edWinChance"], "");
}

TEST(ArbalonSim, JsonIsOneObject) {
  const Outcome o =
      RunSim({"--format", "json", "--set", "edSimulationCount=3", "--set", "edOurStrength=a\"b"});
  EXPECT_EQ(o.exitCode, 0);
  EXPECT_EQ(o.out.front(), '{');
  EXPECT_NE(o.out.find("\"edOurStrength\": \"a\\\"b\""), std::string::npos);
  EXPECT_NE(o.out.find("\"edProgress\": \"3\""), std::string::npos);
  EXPECT_NE(o.out.find("\"messages\": []"), std::string::npos);
}

TEST(ArbalonSim, BadArgumentsExitWithTwoAndOneLine) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--frobnicate"},
                                               {"--set", "edWinChance=1"},
                                               {"--set", "x"},
                                               {"--format", "yaml"},
                                               {"positional"}}) {
    const Outcome o = RunSim(args);
    EXPECT_EQ(o.exitCode, 2) << args[0];
    EXPECT_EQ(o.out, "") << args[0];
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
  }
}

TEST(ArbalonSim, HelpExitsWithZero) {
  const Outcome o = RunSim({"--help"});
  EXPECT_EQ(o.exitCode, 0);
  EXPECT_NE(o.out.find("--set NAME=VALUE"), std::string::npos);
}

}  // namespace
