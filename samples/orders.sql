-- The schema of the sample forms, as a SQLite database: samples/orders.db is made from this
-- file with
--   sqlite3 samples/orders.db < samples/orders.sql
-- Compiling against it checks the blocks' tables, their items' columns and the record group
-- queries: qlt -compile scott/tiger@samples/orders.db samples/*.fmb
CREATE TABLE customers (
    cust_no   INTEGER PRIMARY KEY,
    name      VARCHAR(60) NOT NULL,
    active    CHAR(1) DEFAULT 'Y'
);
CREATE TABLE products (
    prod_no     INTEGER PRIMARY KEY,
    description VARCHAR(80) NOT NULL,
    price       NUMERIC(10, 2),
    valid_from  DATE
);
CREATE TABLE orders (
    order_no   INTEGER PRIMARY KEY,
    order_date DATE,
    cust_no    INTEGER REFERENCES customers,
    status     CHAR(1) DEFAULT 'N',
    priority   CHAR(1) DEFAULT 'L',
    paid       CHAR(1) DEFAULT 'N',
    notes      VARCHAR(2000)
);
CREATE TABLE order_lines (
    order_no INTEGER REFERENCES orders,
    prod_no  INTEGER REFERENCES products,
    quantity INTEGER,
    PRIMARY KEY (order_no, prod_no)
);
