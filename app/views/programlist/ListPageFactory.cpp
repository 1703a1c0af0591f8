/*
 * Returns a factory whose makers build a fresh page on every call, each lambda holding its own
 * copy of the context captured by value.
 */
#include "views/programlist/ListPageFactory.h"

#include "views/cleaner/QlbCleanerView.h"
#include "views/programlist/QlbSoftwareView.h"

SListPageFactory MakeListPageFactory(const SViewContext& context)
{
    SListPageFactory factory;
    factory.m_makeProgramList = [context] { return std::make_unique<CQlbSoftwareView>(context); };
    factory.m_makeCleaner = [context] { return std::make_unique<CQlbCleanerView>(context); };
    return factory;
}
