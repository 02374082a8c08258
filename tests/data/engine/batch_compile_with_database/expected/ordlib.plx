Quillet compiled module
Module=ORDLIB
Source=ordlib.pll
Checked=PL/SQL, references, database objects
Note=a record of a compile without errors; it cannot be run
