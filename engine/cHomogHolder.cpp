#include "engine/cHomogHolder.h"

#include "engine/cResType.h"

cHomogHolder::~cHomogHolder()
{
    if (m_resType)
        m_resType->RemoveHolder(this);
}

cResType *cHomogHolder::GetResType() const
{
    return m_resType;
}

void cHomogHolder::SetResType(cResType *type)
{
    BindResType(type);
}

void cHomogHolder::BindResType(cResType *type)
{
    // Leaving the old type's list keeps it from rebinding a holder that moved on; a holder is
    // in its type's list once.
    if (m_resType == type)
        return;
    if (m_resType)
        m_resType->RemoveHolder(this);
    m_resType = type;
    if (type)
        type->AddHolder(this);
}

void cHomogHolder::ForgetResType(const cResType *type)
{
    if (m_resType == type)
        m_resType = nullptr;
}
