#pragma once
// The one exception type of the engine and the language, thrown by value and caught by const
// reference at the run command, the dialogs, the file reader and the remote handler.
// Codes: 1 statement error, 2 expression error (also an unknown link keyword and a Fork whose
// strengths sum to 0), 3 a property asked of a kind that has none, 4 failed start validation,
// 5 the user's stop (not a fault), 6 a limit of the batch forms reached (run time or
// simulated time).
#include <string>
#include <utility>

class cException
{
public:
    cException() = default;
    cException(int code, std::string message, std::string location = {}, std::string detail = {})
        : m_code(code)
        , m_message(std::move(message))
        , m_location(std::move(location))
        , m_detail(std::move(detail))
    { }

    int GetCode() const { return m_code; }
    const std::string &GetMessage() const { return m_message; }
    const std::string &GetLocation() const { return m_location; }
    const std::string &GetDetail() const { return m_detail; }

    void SetCode(int code) { m_code = code; }
    void SetMessage(std::string message) { m_message = std::move(message); }
    void SetLocation(std::string location) { m_location = std::move(location); }
    void SetDetail(std::string detail) { m_detail = std::move(detail); }

private:
    int m_code = 0;
    std::string m_message;
    std::string m_location;
    std::string m_detail;
};
