#pragma once

// A small schema and a form on it for the compile tests: built in SQLite and in PostgreSQL
// from the same SQL, and a form module whose every part is correct against it.

#include <sqlite3.h>

#include <string>

inline constexpr const char* kShopSchema = R"(
CREATE TABLE customers (cust_no INTEGER PRIMARY KEY, name VARCHAR(60), active CHAR(1),
                        created DATE);
CREATE VIEW active_customers AS SELECT cust_no, name FROM customers WHERE active = 'Y';
CREATE TABLE "Odd ""Name""" (id INTEGER);
)";

// Forms text: a line break inside an attribute is written &amp;#10;.
inline constexpr const char* kShopForm = R"(<?xml version = '1.0' encoding = 'UTF-8'?>
<Module version="101020002" xmlns="http://xmlns.oracle.com/Forms">
   <FormModule Name="SHOP">
      <Block Name="CUST" QueryDataSourceName="CUSTOMERS">
         <Item Name="CUST_NO" LovName="LOV_CUST">
            <Trigger Name="WHEN-VALIDATE-ITEM" TriggerText="BEGIN&amp;#10;  :cust.name := upper(:cust.name);&amp;#10;END;"/>
         </Item>
         <Item Name="NAME"/>
         <Item Name="SHOWN" DatabaseItem="false"/>
         <Item Name="BTN_OK" ItemType="Push Button"/>
      </Block>
      <Block Name="ACT" QueryDataSourceName="active_customers"/>
      <Block Name="CTRL" DatabaseBlock="false"/>
      <LOV Name="LOV_CUST" RecordGroupName="RG_CUST"/>
      <RecordGroup Name="RG_CUST" RecordGroupType="Query" RecordGroupQuery="SELECT cust_no, nvl(name, '?') FROM customers WHERE active = 'Y' AND created &lt; SYSDATE AND cust_no &gt; :cust.cust_no"/>
   </FormModule>
</Module>
)";

// Creates a SQLite database file with the schema; false when that fails.
inline bool CreateSqliteShop(const std::string& path) {
    sqlite3* db = nullptr;
    const bool ok = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
                    sqlite3_exec(db, kShopSchema, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}
