/*
 * Lets a test prepare language files and settings first, then start the program, drive it and look
 * at the control store or at what the fake front end recorded. The executable path, the language
 * file name and the author flag live outside the fixture, so they are set before each test and put
 * back afterwards.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "config/language.h"
#include "config/paths.h"
#include "engine/author_flag.h"
#include "engine/batch.h"
#include "tests/config/temp_folder.h"
#include "tests/program/fake_front_end.h"

namespace arbalon::testing {

// A program on the fake front end, its executable pretended into a fresh
// folder so that the settings file and the language folder are the test's.
class ProgramTest : public ::testing::Test {
 protected:
  ProgramTest() {
    SetExecutablePathForTesting(folder / "arbalon");
    CurrentLanguageFile = "English.lng";
    AuthorOpponentFlag = false;
  }
  ~ProgramTest() override {
    // Runs before the members are destroyed, so a batch is stopped while its program still exists.
    StopSimulation();
    SetExecutablePathForTesting("");
    CurrentLanguageFile = "English.lng";
    AuthorOpponentFlag = false;
  }

  void StartUp() {
    program().StartUp();
    // Leaves in the log just the calls a test causes after start-up.
    fe().ClearLog();
  }
  void InstallLanguage(const std::string& name) {
    std::filesystem::create_directories(folder.path() / "Lang");
    std::filesystem::copy_file(std::filesystem::path(ARBALON_LANG_SOURCE) / name,
                               folder.path() / "Lang" / name,
                               std::filesystem::copy_options::overwrite_existing);
  }
  std::string SettingsPath() const { return folder / "arbalon.ini"; }
  bool SettingsExist() const { return std::filesystem::exists(SettingsPath()); }
  void RemoveSettings() const { std::filesystem::remove(SettingsPath()); }

  FakeFrontEnd& fe() { return p->frontEnd; }
  Program& program() { return p->program; }
  ControlStore& store() { return p->store; }

  TempFolder folder;
  // Declared after the folder and so destroyed before it.
  std::unique_ptr<FakeProgram> p = std::make_unique<FakeProgram>();
};

}  // namespace arbalon::testing
