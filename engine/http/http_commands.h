// HTTP connections by ID: what the HTTP commands do. A null host is a text never assigned.
#pragma once
#include "engine/core/id_registry.h"

namespace ZYR {

class cHTTPConnection;

// Every HTTP connection by ID.
cIDRegistry<cHTTPConnection>& HTTPConnections();

int CreateHTTPConnection();
void DeleteHTTPConnection(int id);
int SetHTTPHost(int id, const char* host, int secure);
int SetHTTPHost(int id, const char* host, int secure, const char* user, const char* password);
void CloseHTTPConnection(int id);
char* SendHTTPRequest(int id, const char* path);
char* SendHTTPRequest(int id, const char* path, const char* postData);
int SendHTTPRequestASync(int id, const char* path);
int SendHTTPRequestASync(int id, const char* path, const char* postData);
int SendHTTPFile(int id, const char* path, const char* postData, const char* localFile);
char* GetHTTPResponse(int id);
int GetHTTPResponseReady(int id);
int GetHTTPFile(int id, const char* path, const char* localFile);
int GetHTTPFile(int id, const char* path, const char* localFile, const char* postData);
int GetHTTPFileComplete(int id);
float GetHTTPFileProgress(int id);

// Stops, joins and destroys every connection (engine reset and exit): no transfer outlives it.
void DeleteAllHTTPConnections();

}  // namespace ZYR
