// The main window over real filter graphs, as a user meets it: a fresh
// player state, the window shown, Timer1 stopped (its ticks or its start come
// from the test) and the messages recorded instead of shown.
#pragma once

#include "app/TForm1.h"

#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class RealWindowFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens path as a user does: the file list's only entry, double-clicked.
    void OpenFromList(const QString &path);

    // The first message shown, for a failure's text; empty when none.
    std::string FirstMessage() const { return messages.empty() ? std::string() : messages.front(); }

    std::unique_ptr<TForm1> form;
    std::vector<std::string> messages;
};
