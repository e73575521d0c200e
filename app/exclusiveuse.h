#pragma once

#include <QString>
#include <memory>

class QLockFile;

// For work on a data folder's line.db that no launcher may see half done (a restore): whether a
// launcher serves the folder, told as a later start tells it (app/singleinstance.h) but without
// asking the launcher anything; and, when none does, the folder's turn, held for as long as this
// object lives. A launcher started meanwhile waits for the turn, then opens what the work left.
// Needs the application object.
class ExclusiveUse
{
public:
    enum class State
    {
        Free,    // no launcher serves the folder, and none starts on it while this lives
        InUse,   // a launcher serves it
        Unknown, // it cannot be told (problem() says why)
    };

    explicit ExclusiveUse(const QString& dataFolder);
    ~ExclusiveUse();
    ExclusiveUse(const ExclusiveUse&) = delete;
    ExclusiveUse& operator=(const ExclusiveUse&) = delete;

    State state() const { return m_state; }
    QString problem() const { return m_problem; }

private:
    State m_state = State::Unknown;
    QString m_problem;
    std::unique_ptr<QLockFile> m_turn;
};
