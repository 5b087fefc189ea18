#pragma once

class Connection;

// Makes the account-set list materialdblist in the master database when it is
// missing, whichever database is current.
void ensureMasterList(Connection &con);
