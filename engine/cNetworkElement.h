#pragma once
// Base of every node and link of a model: name, creation serial, in-context flag and the error
// record filled before the element throws. Owned by the network's element registry through a
// shared reference; editor items derive from the concrete classes, so no engine class may
// assume it is the most-derived type. User-interface thread only.
#include "engine/cException.h"

#include <memory>
#include <string>
#include <string_view>

class cNetworkElement : public std::enable_shared_from_this<cNetworkElement>
{
public:
    cNetworkElement();
    virtual ~cNetworkElement();
    cNetworkElement(const cNetworkElement &) = delete;
    cNetworkElement &operator=(const cNetworkElement &) = delete;

    virtual std::string GetName() const;
    // Applies the naming rules and moves the registry entry; false when refused.
    virtual bool Rename(const std::string &newName);
    virtual std::string GetKeyword() const;
    // The named statistic or attribute; the base has none and throws code 3.
    virtual double GetProperty(std::string_view keyword);
    // Prepares the element for a new run (and for the next replication of the same run
    // command): statistics and content only.
    virtual void Reset();
    // Forgets what a run command attached or changed: its hook statements, and the
    // expressions SETATTRIBUTE replaced, which get the element's own text back.
    virtual void ForgetRunCommand();

    // The name without a copy, for the hot paths of the run.
    const std::string &Name() const { return m_name; }
    int GetSerial() const { return m_serial; }
    // Gives back the serial an element had when the editor rebuilds it (undo and redo), so
    // that ties broken by serial fall as before.
    void RestoreSerial(int serial) { m_serial = serial; }
    bool IsInContext() const { return m_inContext; }
    void SetInContext(bool inContext) { m_inContext = inContext; }
    const cException &GetError() const { return m_error; }

    // True when the text may be an element name: 1 to 15 bytes of letters, digits and
    // underscores, the first a letter.
    static bool IsValidName(std::string_view name);

    // The process-wide creation serial counter (saved in model files as RANKCOUNT).
    static int GetSerialCounter();
    static void SetSerialCounter(int value);

    // Fills the error record and throws a copy of it.
    [[noreturn]] void Throw(eErrorCode code, std::string message, std::string location = {});

protected:
    // Takes serials until "<prefix><counter>" is accepted; called by each concrete kind.
    void AssignDefaultName(const char *prefix);

private:
    bool m_inContext = false;
    std::string m_name;
    int m_serial = 0;
    cException m_error;
};
