#pragma once

#include "catalogue.h"
#include "exchangelog.h"
#include "memoryfields.h"
#include "lineport.h"
#include "transaction.h"

#include <QString>

#include <memory>

// Our side of the line, put together as the window puts it: the port the
// port box names (a pseudo-terminal, or tcp://HOST:PORT), the transaction with its monitor log switched on, and the catalogue
// over the fields. Channel 7 is picked in T_ch and "-3.5" typed into high, so
// Command19 reads register 107 (and fills high) and Command1 writes -35 to
// registers 101-150.
class ToolLine
{
public:
    explicit ToolLine(const QString &portText);

    bool open();
    QString errorString() const { return m_port.errorDescription(); }

    // One button press; true when a reply was accepted before it returned.
    bool press(const QString &button);

    MemoryFields &fields() { return m_fields; }

    // Records every exchange in a log in this folder, as the window does
    // unless started with --no-log.
    void keepExchangeLog(const QString &folder);


private:
    QString m_portText;
    LinePort m_port;
    Transaction m_transaction{m_port};
    MemoryFields m_fields;
    Catalogue m_catalogue{m_transaction, m_fields};
    std::unique_ptr<ExchangeLog> m_log;
};
