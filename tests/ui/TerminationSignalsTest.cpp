#include "startup/ui/TerminationSignals.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>
#include <vector>

namespace iw {
namespace {

/// Runs the event loop until `done` or about two seconds have passed.
template <typename Done>
void ProcessEventsUntil(Done done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 2000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

void (*HandlerOf(int signalNumber))(int)
{
    struct sigaction current {};
    ::sigaction(signalNumber, nullptr, &current);
    return current.sa_handler;
}

TEST(TerminationSignals, SigtermAndSigintArriveInTheEventLoop)
{
    TerminationSignals terminations;
    std::vector<int> received;
    QObject::connect(&terminations, &TerminationSignals::received, [&](int s) { received.push_back(s); });

    ASSERT_EQ(::raise(SIGTERM), 0); // the process lives on: the handler only takes note
    EXPECT_TRUE(received.empty());  // nothing happens inside the handler
    ProcessEventsUntil([&] { return !received.empty(); });
    ASSERT_EQ(::raise(SIGINT), 0);
    ProcessEventsUntil([&] { return received.size() >= 2; });

    EXPECT_EQ(received, (std::vector<int> { SIGTERM, SIGINT }));
}

TEST(TerminationSignals, TheFormerHandlersComeBackAndOnlyOneMayExist)
{
    const auto before = HandlerOf(SIGTERM);
    const auto beforeInt = HandlerOf(SIGINT);
    {
        TerminationSignals terminations;
        EXPECT_NE(HandlerOf(SIGTERM), before);
        EXPECT_THROW(TerminationSignals second, std::logic_error);
        EXPECT_NE(HandlerOf(SIGTERM), before); // the failed second one changed nothing
    }
    EXPECT_EQ(HandlerOf(SIGTERM), before);
    EXPECT_EQ(HandlerOf(SIGINT), beforeInt);
    TerminationSignals again; // the slot is free again
}

} // namespace
} // namespace iw
