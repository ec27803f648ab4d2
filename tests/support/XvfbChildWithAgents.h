#pragma once

#include "FakeAgents.h"

#include <QStringList>

#include <memory>

// Xlib's macros stay below every Qt header.
#include "XvfbChildTest.h"

// A helper program on its own X server, with the stand-in agents (by default Claude Code and
// Codex) in the test home.
class XvfbChildWithAgentsTest : public XvfbChildTest
{
protected:
    explicit XvfbChildWithAgentsTest(QStringList names = {QStringLiteral("claude"), QStringLiteral("codex")})
        : m_names(std::move(names))
    {
    }

    void SetUp() override
    {
        XvfbChildTest::SetUp();
        agents = std::make_unique<FakeAgents>(homeDir());
        for (const QString &name : m_names)
            agents->install(name);
    }

    // The helper ends before its agents' folder goes.
    void TearDown() override
    {
        stopChild();
        agents.reset();
        XvfbChildTest::TearDown();
    }

    std::unique_ptr<FakeAgents> agents;

private:
    QStringList m_names;
};
