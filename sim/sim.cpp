// Scenario runner.
