// The network commands: broadcast listeners, network messages and multiplayer networks, and
// what the engine does with them at reset and exit.
#pragma once

namespace ZYR {

// Broadcast listeners.
int CreateBroadcastListener(int port);
int GetBroadcastMessage(int listenerID);
void DeleteBroadcastListener(int listenerID);

// Network messages.
int CreateNetworkMessage();
// Values on one message are read back in the order these added them, because the message keeps one
// read cursor.
void AddNetworkMessageInteger(int messageID, int value);
void AddNetworkMessageFloat(int messageID, float value);
void AddNetworkMessageString(int messageID, const char* text);
// Text results come from CopyText and are empty rather than null when the message ID is unknown.
char* GetNetworkMessageFromIP(int messageID);
int GetNetworkMessageFromClient(int messageID);
int GetNetworkMessageInteger(int messageID);
float GetNetworkMessageFloat(int messageID);
char* GetNetworkMessageString(int messageID);
// A message passed to SendNetworkMessage has already left the registry, so deleting its old ID
// afterwards does nothing.
void DeleteNetworkMessage(int messageID);

// Every network closed, every listener and message deleted (engine reset and exit).
void ResetNetworking();
void DeleteAllBroadcastListeners();

}  // namespace ZYR

namespace ZYR {

// Multiplayer networks.
int HostNetwork(const char* networkName, const char* clientName, int port);
// Each of these creates a network running on its own thread and returns its ID. They return 0 on a
// null argument, an empty client name, a port out of range or when no ID is free.
int JoinNetwork(const char* networkName, const char* clientName);
int JoinNetworkByAddress(const char* address, int port, const char* clientName);
void StopAcceptingNetworkClients(int networkID);
// 1 while the network's thread runs; a network whose thread has ended still exists until it is
// closed.
int IsNetworkActive(int networkID);
void CloseNetwork(int networkID);
void SetNetworkLatency(int networkID, int milliseconds);
// The host is always client 1; a member reads 0 until it has been given an ID.
int GetNetworkMyClientID(int networkID);
int GetNetworkNumClients(int networkID);
// First and Next walk a copy of the client IDs taken by First. Next must be called until it
// returns 0 before First can start a new walk.
int GetNetworkFirstClient(int networkID);
int GetNetworkNextClient(int networkID);
int GetNetworkClientDisconnected(int networkID, int client);
// Only a client already marked disconnected can be deleted, and the call only flags its record.
void DeleteNetworkClient(int networkID, int client);
char* GetNetworkClientName(int networkID, int client);
float GetNetworkClientPing(int networkID, int client);
int GetNetworkServerID(int networkID);
void SetNetworkLocalInteger(int networkID, const char* name, int value);
// With mode 1 a value is read once: after the first read it reads as 0 until it is set again.
// Other modes keep it readable.
void SetNetworkLocalInteger(int networkID, const char* name, int value, int mode);
void SetNetworkLocalFloat(int networkID, const char* name, float value);
void SetNetworkLocalFloat(int networkID, const char* name, float value, int mode);
int GetNetworkClientInteger(int networkID, int client, const char* name);
float GetNetworkClientFloat(int networkID, int client, const char* name);
void SetNetworkClientUserData(int networkID, int client, int index, int value);
int GetNetworkClientUserData(int networkID, int client, int index);
// The message leaves the message registry and belongs to the network from then on, so its message
// ID is no longer valid.
void SendNetworkMessage(int networkID, int toClient, int messageID);
// Registers the oldest received message under a new message ID, or returns 0 when none is waiting.
int GetNetworkMessage(int networkID);
// Deletes every network, so each one's destructor stops its thread.
void CloseAllNetworks();

}  // namespace ZYR
