#pragma once
// The one exception type of the engine and the language, thrown by value and caught by const
// reference at the run command, the dialogs, the file reader and the remote handler.
#include <string>
#include <utility>

// What went wrong. The numbers are what the results window and the remote controller show and
// tell apart (below Stop a fault, Stop the user's own stop), so they never change. Expression
// also covers an unknown link keyword and a Fork whose strengths sum to 0.
enum class eErrorCode : int {
    None = 0,
    Statement = 1,  // a statement of the model code
    Expression = 2, // an expression
    Property = 3,   // a property asked of a kind that has none
    Validation = 4, // the model fails its check before the run
    Stop = 5,       // the user's stop, not a fault
    Limit = 6,      // a limit of the batch forms reached (real time or simulated time)
};

class cException
{
public:
    cException() = default;
    cException(eErrorCode code, std::string message, std::string location = {},
               std::string detail = {})
        : m_code(code)
        , m_message(std::move(message))
        , m_location(std::move(location))
        , m_detail(std::move(detail))
    { }

    // The number of the code (see eErrorCode), as the window and the remote controller show it.
    int GetCode() const { return int(m_code); }
    eErrorCode GetErrorCode() const { return m_code; }
    const std::string &GetMessage() const { return m_message; }
    const std::string &GetLocation() const { return m_location; }
    const std::string &GetDetail() const { return m_detail; }

    void SetCode(eErrorCode code) { m_code = code; }
    void SetMessage(std::string message) { m_message = std::move(message); }
    void SetLocation(std::string location) { m_location = std::move(location); }
    void SetDetail(std::string detail) { m_detail = std::move(detail); }

private:
    eErrorCode m_code = eErrorCode::None;
    std::string m_message;
    std::string m_location;
    std::string m_detail;
};
